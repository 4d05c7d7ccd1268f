/*
 * Finds a named icon among the PNG files of the installed themes, brings it to the size asked for
 * and keeps the result, and builds strips of such pictures. A request is first looked up in a
 * cache; on a miss the data folders are walked in order, a theme's files are listed by size, and
 * the best one is decoded and scaled. A file that cannot be used counts as absent, so the search
 * goes on to the next folder. Strips fetch their icons through the same cached lookup and draw
 * them cell by cell.
 */
#include "platform/gdi/IconTheme.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/PictureDecoder.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

namespace gdi {
namespace {

namespace fs = std::filesystem;

// No icon file is anywhere near this large.
constexpr std::uintmax_t kMaxIconBytes = 4u << 20;
constexpr int kMaxIconSize = 512;

// The order of the result is the order of the search: the user's folder comes first, so its icons
// win over the system's. Relative paths are left out, and a relative XDG_DATA_HOME falls back to
// HOME as if it were not set.
std::vector<fs::path> DataFolders() {
    std::vector<fs::path> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/')
        folders.emplace_back(home);
    else if (const char* user = std::getenv("HOME"); user && *user == '/')
        folders.push_back(fs::path(user) / ".local/share");
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* given = std::getenv("XDG_DATA_DIRS"); given && *given)
        dirs = given;
    size_t start = 0;
    // The last entry has no colon after it, so end becomes the length of the string and start
    // passes it, which ends the loop. "/a:/b" gives 0 to 2, then 3 to 5, then stops at start 6.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string folder = dirs.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/')
            folders.emplace_back(folder);
        start = end + 1;
    }
    return folders;
}

// The pixel size of a folder named "<n>x<n>", 0 for any other.
int FolderSize(const std::string& name) {
    // Both sides of the x must be the same text of one to three characters: "48x48" gives 48,
    // while "48x32" and "48x48@2" give 0. Text that is not a number becomes 0 in atoi and is
    // refused by the range check below.
    const size_t x = name.find('x');
    if (x == std::string::npos || x == 0 || x > 3 || name.substr(0, x) != name.substr(x + 1))
        return 0;
    const int size = std::atoi(name.c_str());
    return size > 0 && size <= kMaxIconSize ? size : 0;
}

// The theme's PNG files of the icon, by the size of their folder.
std::map<int, fs::path> IconFiles(const fs::path& themeFolder, const std::string& name) {
    std::map<int, fs::path> files;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing; such a theme just
    // gives an empty map.
    for (fs::directory_iterator sizes(themeFolder, error), end; !error && sizes != end;
         sizes.increment(error)) {
        const int size = FolderSize(sizes->path().filename().string());
        // Two folder names can mean one size, such as "16x16" and "016x016"; the first that held
        // the icon is kept.
        if (size == 0 || files.count(size))
            continue;
        std::error_code inner;
        // The icon may lie in any subfolder of the size folder, so each is tried until one has the
        // file.
        for (fs::directory_iterator contexts(sizes->path(), inner), stop; !inner && contexts != stop;
             contexts.increment(inner)) {
            const fs::path file = contexts->path() / (name + ".png");
            std::error_code missing;
            if (fs::is_regular_file(file, missing)) {
                files[size] = file;
                break;
            }
        }
    }
    return files;
}

std::shared_ptr<Image> Decode(const fs::path& file) {
    std::error_code error;
    // The size is checked before reading, so that an oversized file is never loaded into memory.
    const std::uintmax_t bytes = fs::file_size(file, error);
    if (error || bytes == 0 || bytes > kMaxIconBytes)
        return nullptr;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    detail::PictureFormat format = detail::PictureFormat::Unknown;
    auto image = detail::DecodePicture(data.data(), data.size(), format);
    // The format is what the decoder found in the data, not what the file name says; a picture of
    // another kind named .png is dropped.
    return format == detail::PictureFormat::Png ? image : nullptr;
}

// Null passes through, and a picture already of the right size is returned itself, not copied.
// Others are stretched to the square on each axis separately, so a 32 x 16 picture asked for at 24
// is scaled by 0.75 and 1.5.
std::shared_ptr<Image> Scaled(const std::shared_ptr<Image>& image, int size) {
    if (!image || (image->Width() == size && image->Height() == size))
        return image;
    auto scaled = Image::Create(size, size, true);
    if (!scaled)
        return nullptr;
    cairo_t* cr = cairo_create(scaled->Surface());
    cairo_scale(cr, double(size) / image->Width(), double(size) / image->Height());
    cairo_set_source_surface(cr, image->Surface(), 0, 0);
    // The filter belongs to the source pattern, so it can be set only after the source has been.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(scaled->Surface());
    return scaled;
}

std::shared_ptr<Image> Find(const std::string& name, int size, const std::string& theme) {
    // The theme is the outer loop: it is tried in all data folders before hicolor is tried in any.
    for (const std::string& each : {theme, std::string("hicolor")}) {
        for (const fs::path& folder : DataFolders()) {
            const std::map<int, fs::path> files = IconFiles(folder / "icons" / each, name);
            if (files.empty())
                continue;
            // With files of 16, 32 and 48, a size of 24 takes 32, since shrinking loses less than
            // enlarging; a size of 64 finds nothing larger and steps back to 48.
            auto best = files.lower_bound(size);
            if (best == files.end())
                best = std::prev(files.end());
            if (auto image = Scaled(Decode(best->second), size))
                return image;
        }
    }
    return nullptr;
}

} // namespace

std::shared_ptr<Image> LoadThemeIcon(const std::string& name, int size, const std::string& theme) {
    // A name is one file name, never a path.
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.' || size <= 0 ||
        size > kMaxIconSize)
        return nullptr;
    // Callers with the same key share one Image, so drawing on a returned picture would change it
    // for all of them. A null result is stored too: an icon not found is not searched for again,
    // even if it is installed later.
    static std::map<std::tuple<std::string, int, std::string>, std::shared_ptr<Image>> cache;
    const auto key = std::make_tuple(name, size, theme);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    return cache[key] = Find(name, size, theme);
}

std::shared_ptr<Image> ThemedStrip(const std::shared_ptr<Image>& images, int cellWidth,
                                   int cellHeight, const std::vector<std::string>& names,
                                   const std::string& theme) {
    // An empty list of names gives a width of 0, which Create refuses, so the division by
    // names.size() below is never reached with zero.
    auto strip = Image::Create(cellWidth * static_cast<int>(names.size()), cellHeight, true);
    if (!strip)
        return nullptr;
    cairo_t* cr = cairo_create(strip->Surface());
    const int side = std::min(cellWidth, cellHeight);
    for (size_t i = 0; i < names.size(); ++i) {
        const int x = static_cast<int>(i) * cellWidth;
        auto icon = names[i].empty() ? nullptr : LoadThemeIcon(names[i], side, theme);
        // With neither an icon nor a given strip, the cell stays transparent.
        if (!icon && !images)
            continue;
        // Clip and scale add up on the context, so each cell restores them; otherwise the next
        // cell's clip would be cut by this one's and leave nothing to paint.
        cairo_save(cr);
        cairo_rectangle(cr, x, 0, cellWidth, cellHeight);
        cairo_clip(cr);
        if (icon) {
            cairo_set_source_surface(cr, icon->Surface(), x + (cellWidth - side) / 2,
                                     (cellHeight - side) / 2);
        } else {
            // The given strip's cells may be smaller than the cells made (a larger screen): its
            // picture is stretched to them, each of its pixels kept whole.
            const double sourceCell = static_cast<double>(images->Width()) / names.size();
            const double scaleX = sourceCell > 0 ? cellWidth / sourceCell : 1.0;
            const double scaleY = images->Height() > 0 ? double(cellHeight) / images->Height() : 1;
            // The whole strip is stretched and the clip shows one cell of it. For 16-pixel cells
            // made 24 wide, cell 2 has x = 48 and 2 * 16 * 1.5 = 48, so the strip starts at 0 and
            // its third cell falls into the clip.
            cairo_translate(cr, x - i * sourceCell * scaleX, 0);
            cairo_scale(cr, scaleX, scaleY);
            cairo_set_source_surface(cr, images->Surface(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        }
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(strip->Surface());
    return strip;
}

} // namespace gdi
