/*
 * Backs the shell tests with two things: an in-memory tree that stands in for the tree control
 * behind a navigation outline, and fixtures that run budget documents in a real frame window. The
 * tree owns its nodes from a hidden root downwards and hands out their addresses as handles, so a
 * handle holds good until its node or an ancestor is deleted. The fixtures build up in order:
 * resources, temporary folders, application, document template, main frame, then the sample
 * document. Teardown closes the documents before the window goes, and the system data is cleared
 * last. The helpers go from a document through its first view to the frame, tree and commands.
 */
#include "ShellTestSupport.h"

#include "app/common/NodeLook.h"
#include "app/model/SystemData.h"
#include "app/model/tests/RearrangedTables.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/LombView.h"
#include "app/shell/ShellResources.h"
#include "data/tests/ContentLoading.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/RichEditCtrl.h"
#include "platform/ui/Resources.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace shelltest {

CString SamplePath() {
    return JoinPath(GetProgramSubFolder("Samples"), "sample.tnd");
}

std::unique_ptr<CLombDoc> LoadSample() {
    auto doc = std::make_unique<CLombDoc>();
    content::LoadImage(*doc, "Samples", "sample.tnd");
    return doc;
}

// MemoryOutline

struct MemoryOutline::Node {
    CString text;
    int image = 0;
    uintptr_t data = 0;
    bool expanded = false;
    // Points back without owning; the parent's children list owns this node, and the hidden root
    // alone keeps null here.
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

HTREEITEM HandleOf(const void* node) {
    return reinterpret_cast<HTREEITEM>(const_cast<void*>(node));
}

} // namespace

MemoryOutline::MemoryOutline() : m_top(std::make_unique<Node>()) {}
MemoryOutline::~MemoryOutline() = default;

// A null handle stands for the hidden root, so callers can pass null as the parent of top-level
// nodes. Any other handle is cast back unchecked and must belong to a living node.
MemoryOutline::Node* MemoryOutline::Find(HTREEITEM node) const {
    return node ? reinterpret_cast<Node*>(node) : m_top.get();
}

HTREEITEM MemoryOutline::TreeInsert(HTREEITEM parent, HTREEITEM after, const CString& text,
                                    int image, uintptr_t data) {
    Node* owner = Find(parent);
    auto node = std::make_unique<Node>();
    node->text = text;
    node->image = image;
    node->data = data;
    node->parent = owner;
    // The address is taken before the move below empties the pointer. It stays valid as a handle
    // when the vector grows, because the vector moves the owning pointers and not the nodes.
    Node* inserted = node.get();
    auto& list = owner->children;
    // The end is the default, so TVI_LAST and a handle that is not among these children both
    // append. With children A and B and after set to A, the new node goes in at index 1, between
    // them.
    auto position = list.end();
    if (after == TVI_FIRST)
        position = list.begin();
    else if (after != TVI_LAST)
        for (auto it = list.begin(); it != list.end(); ++it)
            if (HandleOf(it->get()) == after)
                position = it + 1;
    list.insert(position, std::move(node));
    return HandleOf(inserted);
}

void MemoryOutline::TreeDelete(HTREEITEM node) {
    Node* gone = Find(node);
    // Climbs from the selected node to the root and drops the selection if the deleted node is on
    // that path, that is, if it is the selected node or an ancestor of it. This has to come before
    // the erase, which frees the whole subtree the climb may pass through. With nothing selected
    // the loop does not run.
    for (Node* n = Find(m_selected); m_selected && n; n = n->parent)
        if (n == gone)
            m_selected = nullptr;
    auto& list = gone->parent->children;
    std::erase_if(list, [&](const std::unique_ptr<Node>& n) { return n.get() == gone; });
}

HTREEITEM MemoryOutline::TreeChild(HTREEITEM parent) const {
    const Node* owner = Find(parent);
    return owner->children.empty() ? nullptr : HandleOf(owner->children.front().get());
}

std::vector<HTREEITEM> MemoryOutline::Children(HTREEITEM parent) const {
    std::vector<HTREEITEM> children;
    for (const auto& child : Find(parent)->children)
        children.push_back(HandleOf(child.get()));
    return children;
}

HTREEITEM MemoryOutline::Neighbour(HTREEITEM node, int step) const {
    const Node* parent = Find(node)->parent;
    // The root's own address is never used as a handle; top-level nodes ask for their siblings
    // with null instead.
    const std::vector<HTREEITEM> siblings =
        Children(parent == m_top.get() ? nullptr : HandleOf(parent));
    for (size_t i = 0; i < siblings.size(); ++i) {
        // Signed arithmetic lets a step of -1 from index 0 give -1, which fails the range check
        // and ends in null, just as a step of 1 from the last sibling does.
        const auto next = static_cast<ptrdiff_t>(i) + step;
        if (siblings[i] == node && next >= 0 && next < static_cast<ptrdiff_t>(siblings.size()))
            return siblings[static_cast<size_t>(next)];
    }
    return nullptr;
}

HTREEITEM MemoryOutline::TreeNext(HTREEITEM node) const {
    return Neighbour(node, 1);
}

HTREEITEM MemoryOutline::TreePrevious(HTREEITEM node) const {
    return Neighbour(node, -1);
}

void MemoryOutline::TreeSelect(HTREEITEM node) {
    m_selected = node;
}

void MemoryOutline::TreeExpand(HTREEITEM node) {
    Find(node)->expanded = true;
}

void MemoryOutline::TreeSetText(HTREEITEM node, const CString& text) {
    Find(node)->text = text;
}

BOOL MemoryOutline::TreeImages(HTREEITEM node, int& image, int& selectedImage) const {
    if (!node)
        return FALSE;
    image = Find(node)->image;
    // Only one image is stored per node. The selected one is derived as the next index, so 4 gives
    // 5, and TreeSetImages ignores the selected image it is passed.
    selectedImage = image + 1;
    return TRUE;
}

void MemoryOutline::TreeSetImages(HTREEITEM node, int image, int) {
    Find(node)->image = image;
}

uintptr_t MemoryOutline::TreeData(HTREEITEM node) const {
    return Find(node)->data;
}

CString MemoryOutline::Text(HTREEITEM node) const {
    return Find(node)->text;
}

int MemoryOutline::Image(HTREEITEM node) const {
    return Find(node)->image;
}

uintptr_t MemoryOutline::Data(HTREEITEM node) const {
    return Find(node)->data;
}

bool MemoryOutline::IsExpanded(HTREEITEM node) const {
    return Find(node)->expanded;
}

std::string MemoryOutline::Dump(HTREEITEM from) const {
    std::string text;
    // The lambda receives itself as an argument because it cannot name itself while its type is
    // still being deduced. A node at depth 2 is indented by four blanks.
    auto dump = [&](auto& self, const Node& node, int depth) -> void {
        text += std::string(size_t(depth) * 2, ' ') + node.text.str() + " (" +
                std::to_string(node.image) + ")\n";
        for (const auto& child : node.children)
            self(self, *child, depth + 1);
    };
    if (from) {
        dump(dump, *Find(from), 0);
        return text;
    }
    // The root has no line of its own, so its children start at depth 0.
    for (const auto& child : m_top->children)
        dump(dump, *child, 0);
    return text;
}

// ShellTest

namespace {

// The budget document template's resource number.
constexpr UINT kDocumentResource = 999;

// Registered before every test: the application tests register a module of their own under the
// same name, which replaces this one.
void RegisterTestResources() {
    ui::ModuleResources resources = ProgramResources();
    AfxInitRichEdit2();
    // Newlines separate the fields of an MFC document string: window title (empty here), document
    // name, name for new files, filter name, filter extension, registered type and its
    // description.
    resources.strings.emplace(
        kDocumentResource, "\n预算文档\n预算文档\n预算文档 (*.tnd)\n.tnd\nLomb.Document\n预算文档");
    resources.strings.emplace(128, "预算");
    ui::RegisterResources("lomb", std::move(resources), true);
}

} // namespace

void ShellTest::SetUp() {
    RegisterTestResources();
    // mkdtemp writes the folder's final name over the six X characters, so this must be a writable
    // array.
    char pattern[] = "/tmp/lombshellXXXXXX";
    m_folder = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
    app.InitApplication();
    app.AddDocTemplate(new CMultiDocTemplate(kDocumentResource, RUNTIME_CLASS(CLombDoc),
                                             RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CLombView)));
    main = new CMDIFrameWnd;
    // A failure here leaves SetUp before m_pMainWnd is assigned, which is why TearDown tests that
    // pointer.
    ASSERT_TRUE(main->LoadFrame(128));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    main->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
    driver.Pump();
}

void ShellTest::TearDown() {
    app.CloseAllDocuments(TRUE);
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
        app.m_pMainWnd->DestroyWindow();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void SampleEstimateTest::SetUp() {
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    ShellTest::SetUp();
    doc = OpenSample();
    ASSERT_NE(doc, nullptr);
    main->MDIMaximize(FrameOf(doc));
    driver.Pump();
}

void SampleEstimateTest::TearDown() {
    // Documents and windows go first, because the views read the system data cleared next.
    ShellTest::TearDown();
    ClearSystemData();
    if (!m_copyPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_copyPath, ignored);
    }
}

CLombDoc* ShellTest::OpenSample() {
    auto* doc = dynamic_cast<CLombDoc*>(app.OpenDocumentFile(SamplePath().c_str()));
    driver.Pump();
    return doc;
}

CLombDoc* ShellTest::NewDocument() {
    app.OnFileNew();
    CMDIChildWnd* child = main->MDIGetActive();
    driver.Pump();
    return child ? dynamic_cast<CLombDoc*>(child->GetActiveDocument()) : nullptr;
}

CChildFrame* ShellTest::FrameOf(CDocument* document) {
    POSITION position = document->GetFirstViewPosition();
    CView* view = document->GetNextView(position);
    return view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
}

HTreeView* ShellTest::TreeOf(CDocument* document) {
    CChildFrame* frame = FrameOf(document);
    return frame ? frame->GetTreeView() : nullptr;
}

void ShellTest::SelectNode(CDocument* document, HTREEITEM node) {
    TreeOf(document)->GetTreeCtrl().SelectItem(node);
}

void ShellTest::Command(CDocument* document, UINT id) {
    FrameOf(document)->SendMessage(WM_COMMAND, id);
}

ShellTest::CommandState ShellTest::StateOf(CDocument* document, UINT id) {
    CTestCmdUI state;
    state.m_nID = id;
    // TRUE disables the command when nothing handles it, so an unhandled command reports as
    // disabled.
    state.DoUpdate(FrameOf(document), TRUE);
    return {state.m_bEnabled != FALSE, state.m_nCheck};
}

CLombDoc* SampleEstimateTest::OpenSampleCopyBeside(
    const std::function<void(CLombDoc&)>& change) {
    // The process number keeps test processes running side by side from writing the same file. The
    // path is stored before the file is written, so TearDown removes it even if opening fails.
    m_copyPath = (std::filesystem::temp_directory_path() /
                  ("lombsample" + std::to_string(::getpid()) + ".tnd"))
                     .string();
    if (change) {
        // The change is applied to a separately loaded estimate, so the document already open
        // stays as it was.
        std::unique_ptr<CLombDoc> copy = LoadSample();
        change(*copy);
        rearranged::WriteEstimate(*copy, m_copyPath);
    } else {
        std::filesystem::copy_file(SamplePath().str(), m_copyPath,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    auto* other = dynamic_cast<CLombDoc*>(app.OpenDocumentFile(m_copyPath.c_str()));
    driver.Pump();
    if (!other)
        return nullptr;
    int x = 0;
    for (CLombDoc* each : {doc, other}) {
        // The sample was maximised in SetUp and must be restored before it can be placed. The
        // windows cover 0 to 495 and 500 to 995 across.
        main->MDIRestore(FrameOf(each));
        FrameOf(each)->MoveWindow(x, 0, 495, 660);
        x += 500;
    }
    driver.Pump();
    return other;
}

POINT GridCellPoint(CVirtualGridCtrl& grid, const char* field, int row) {
    // The search does not stop at a match, so the last column with the field wins.
    int col = 0;
    for (int c = 0; c < grid.GetColumns()->GetCount(); ++c)
        if (grid.GetColumn(c)->GetFieldName() == field)
            col = c;
    const RECT rect = grid.GetCellRect(CGridCoord(col, row));
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

} // namespace shelltest
