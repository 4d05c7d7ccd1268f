// The user's manual that "帮助" -> "操作手册" opens, as the program folder holds it: every page
// describes the program as it is (nothing announced as missing), every picture and page it shows
// or links to is in the folder, and every menu path it names ("文件 → 报表生成器...", marked up as
// <span class="menu">) is one the program's menus offer, without a document or with one.

#include "AppTestSupport.h"

#include "platform/mfc/Menu.h"
#include "platform/ui/Menu.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace apptest;
namespace fs = std::filesystem;

namespace manualtest {

struct Page {
    std::string name;
    std::string text;
};

std::vector<Page> ManualPages(const std::string& folder) {
    std::vector<Page> pages;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".html")
            continue;
        std::ifstream file(it->path());
        std::ostringstream text;
        text << file.rdbuf();
        pages.push_back({it->path().filename().string(), text.str()});
    }
    std::sort(pages.begin(), pages.end(),
              [](const Page& a, const Page& b) { return a.name < b.name; });
    return pages;
}

// The first group of every match of the pattern in the text.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

std::string Trimmed(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    size_t first = 0;
    while (first < text.size() && blank(text[first]))
        ++first;
    return text.substr(first);
}

// A menu item's caption as the manual writes it: without its key text after the tab, its
// mnemonic "(&X)" or '&', and surrounding blanks.
std::string Caption(std::string text) {
    text = text.substr(0, text.find('\t'));
    text = std::regex_replace(text, std::regex(R"(\(&.\))"), "");
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return Trimmed(text);
}

// Every path of the menu and its sub-menus, captions joined by " → ".
void CollectPaths(HMENU handle, const std::string& prefix, std::set<std::string>& paths) {
    CMenu* menu = CMenu::FromHandle(handle);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(UINT(i), text, MF_BYPOSITION);
        if (text.IsEmpty())
            continue;
        const std::string path =
            prefix.empty() ? Caption(text.str()) : prefix + " → " + Caption(text.str());
        paths.insert(path);
        if (CMenu* sub = menu->GetSubMenu(i))
            CollectPaths(sub->m_hMenu, path, paths);
    }
}

// A menu path as the manual writes it, its steps separated by "→" with any blanks around.
std::string NormalPath(const std::string& written) {
    std::string path;
    size_t from = 0;
    while (true) {
        const size_t arrow = written.find("→", from);
        const std::string step = Trimmed(
            written.substr(from, arrow == std::string::npos ? std::string::npos : arrow - from));
        path += path.empty() ? step : " → " + step;
        if (arrow == std::string::npos)
            return path;
        from = arrow + std::string("→").size();
    }
}

class ManualTest : public AppTest {
protected:
    std::string ManualFolder() { return Home() + "/manual"; }
};

TEST_F(ManualTest, EveryPageDescribesTheProgramAndFindsWhatItShows) {
    const std::vector<Page> pages = ManualPages(ManualFolder());
    ASSERT_NE(std::find_if(pages.begin(), pages.end(),
                           [](const Page& p) { return p.name == "index.html"; }),
              pages.end());
    for (const Page& page : pages) {
        EXPECT_EQ(page.text.find("尚未"), std::string::npos)
            << page.name << " announces something missing";
        // Pictures, the style sheet and the other pages: every local file a page refers to.
        for (const std::string& file :
             Matches(page.text, R"re(\s(?:src|href)="([^":#]+)(?:#[^"]*)?")re"))
            EXPECT_TRUE(fs::is_regular_file(fs::path(ManualFolder()) / file))
                << page.name << " refers to " << file << ", which the program folder lacks";
    }
}

TEST_F(ManualTest, EveryMenuPathItNamesIsInTheProgramsMenus) {
    // The main window's menus without a document, then a document window's.
    std::set<std::string> offered;
    ASSERT_TRUE(Start());
    driver.Idle();
    CollectPaths(::GetMenu(MainFrame()->m_hWnd), "", offered);
    const std::string sample = Folder() + "/工程.tnd";
    fs::copy_file(Home() + "/Samples/sample.tnd", sample);
    ASSERT_TRUE(Open(sample));
    driver.Idle();
    CollectPaths(::GetMenu(MainFrame()->m_hWnd), "", offered);
    ASSERT_TRUE(offered.count("文件 → 报表生成器...")) << "the menus were read";

    size_t named = 0;
    for (const Page& page : ManualPages(ManualFolder()))
        for (const std::string& written :
             Matches(page.text, R"re(<span class="menu">([^<]+)</span>)re")) {
            ++named;
            EXPECT_TRUE(offered.count(NormalPath(written)))
                << page.name << " names the menu path \"" << written
                << "\", which the program lacks";
        }
    EXPECT_GT(named, 0u) << "the manual names its menu paths as <span class=\"menu\">";
}

} // namespace manualtest
