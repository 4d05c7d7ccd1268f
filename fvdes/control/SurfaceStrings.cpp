/*
 * Hands the Chinese texts of the design surface to FVReuse, each under its string id. The static
 * once_flag makes repeated or concurrent calls register the table a single time, and a
 * registration that throws leaves the flag unset, so the next call tries again.
 */
#include "fvdes/control/SurfaceStrings.h"

#include "reuse/FVException.h"

#include <mutex>

namespace fvdes {

void RegisterSurfaceStrings() {
    static std::once_flag once;
    std::call_once(once, [] {
        FVReuse::RegisterModuleStrings({
            {IDS_FVD_CUSTOM_PAPER, "自定义"},
            {IDS_FVD_FIRST_COLUMN, "第一列"},
            {IDS_FVD_PREVIOUS_COLUMN, "前一列"},
            {IDS_FVD_NEXT_COLUMN, "后一列"},
            {IDS_FVD_LAST_COLUMN, "最后列"},
            {IDS_FVD_PAPER_TOO_SMALL, "自定义纸张尺寸太小，数据不能提交。"},
            {IDS_FVD_MARGINS_TOO_LARGE, "纸张边距值太大，数据不能提交。"},
            {IDS_FVD_ALL_FILES, "所有文件"},
            {IDS_FVD_ALL_PICTURES, "所有图像文件"},
            {IDS_FVD_BITMAP_FILES, "位图文件"},
            {IDS_FVD_METAFILES, "图元文件"},
            {IDS_FVD_RTF_FILES, "RTF文件"},
            {IDS_FVD_DATABASE_QUERY, "数据库连接串与查询SQL"},
            {IDS_FVD_FILE_TOO_LARGE, "文件太大，不能载入（最大 32 MB）。"},
        });
    });
}

} // namespace fvdes
