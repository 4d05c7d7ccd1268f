#include "platform/gdi/PdfDocument.h"

#include "platform/base/Clock.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace gdi::detail {

namespace {

// Bytes kept before they go to the output.
constexpr size_t kOutputChunk = 1 << 20;
// Pages queued before a sleeping writer is woken: each wake costs a switch of threads, which on a
// page of a long table takes as long as writing a good part of it. Pages in flight hold their
// drawing, which the processor's caches keep better the fewer there are.
constexpr size_t kPagesPerWake = 2;

} // namespace

struct PdfDocument::Page {
    int pageObject = 0;
    int contentObject = 0;
    double width = 0;
    double height = 0;
    PdfPageGeometry geometry;
    PdfPageDrawing drawing;
    PdfImageNames images;
    // Pictures the file meets first on this page, written before it.
    std::vector<std::pair<std::shared_ptr<const Image>, int>> newImages;
    PdfPageContent content;
    bool done = false;
    bool failed = false;

    // The drawing stays until the page is written, by the thread that made it: freeing what
    // another thread allocated makes both threads wait for the allocator's lock.
    void MakeContent(PdfContentWriter& writer) {
        try {
            content = writer.Write(drawing, geometry, images);
        } catch (...) {
            failed = true;
        }
    }
};

// The file's objects, written through a buffer, with the offsets the cross-reference lists.
class PdfDocument::Objects final : public PdfObjects {
public:
    explicit Objects(Output output) : m_output(std::move(output)) {
        m_buffer.Raw("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
    }

    int Reserve() override {
        m_offsets.push_back(-1);
        return static_cast<int>(m_offsets.size());
    }

    void Write(int number, std::string_view body) override {
        Begin(number);
        m_buffer.Raw(body).Raw("\nendobj\n");
        Flush(false);
    }

    void WriteStream(int number, std::string_view entries, std::string_view data,
                     bool deflated) override {
        std::string compressed;
        if (!deflated) {
            compressed = Deflate(data);
            data = compressed;
        }
        Begin(number);
        m_buffer.Raw("<< ").Raw(entries).Raw(entries.empty() ? "" : " ");
        m_buffer.Raw("/Filter /FlateDecode /Length ").Integer(static_cast<long long>(data.size()));
        m_buffer.Raw(" >>\nstream\n").Raw(data).Raw("\nendstream\nendobj\n");
        Flush(false);
    }

    // The cross-reference table and the trailer.
    void End(int catalog, int info) {
        const long long start = Position();
        m_buffer.Raw("xref\n0 ").Integer(static_cast<long long>(m_offsets.size()) + 1);
        m_buffer.Raw("\n0000000000 65535 f \n");
        for (long long offset : m_offsets) {
            // Ten digits, as the table's fixed-width entries have them.
            char digits[10];
            long long value = offset < 0 ? 0 : offset;
            for (int i = 9; i >= 0; --i, value /= 10)
                digits[i] = static_cast<char>('0' + value % 10);
            m_buffer.Raw(std::string_view(digits, 10)).Raw(" 00000 n \n");
        }
        m_buffer.Raw("trailer\n<< /Size ").Integer(static_cast<long long>(m_offsets.size()) + 1);
        m_buffer.Raw(" /Root ").Integer(catalog).Raw(" 0 R /Info ").Integer(info);
        m_buffer.Raw(" 0 R >>\nstartxref\n").Integer(start).Raw("\n%%EOF\n");
        Flush(true);
    }

    bool Failed() const { return m_failed; }

private:
    long long Position() const { return m_written + static_cast<long long>(m_buffer.Size()); }

    void Begin(int number) {
        if (number >= 1 && static_cast<size_t>(number) <= m_offsets.size())
            m_offsets[static_cast<size_t>(number) - 1] = Position();
        m_buffer.Integer(number).Raw(" 0 obj\n");
    }

    void Flush(bool all) {
        if (!all && m_buffer.Size() < kOutputChunk)
            return;
        if (!m_failed && !m_output(m_buffer.Bytes()))
            m_failed = true;
        m_written += static_cast<long long>(m_buffer.Size());
        m_buffer.Clear();
    }

    Output m_output;
    PdfBuffer m_buffer;
    long long m_written = 0;
    std::vector<long long> m_offsets; // by object number less one
    bool m_failed = false;
};

// Threads that make the content of pages, each with a content writer of its own. Pages are taken
// in the order they come.
class PdfDocument::Workers {
public:
    Workers(PdfFontPrograms& programs, int threads) {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this, &programs] { Run(programs); });
    }

    ~Workers() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void Submit(std::shared_ptr<Page> page) {
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(page));
            wake = m_queue.size() >= kPagesPerWake;
        }
        if (wake)
            m_work.notify_one();
    }

    bool IsDone(const Page& page) {
        std::lock_guard lock(m_mutex);
        return page.done;
    }

    // A page no thread has started, taken from the queue (the waiting caller writes it itself).
    std::shared_ptr<Page> TakeWaiting() {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return nullptr;
        std::shared_ptr<Page> page = std::move(m_queue.back());
        m_queue.pop_back();
        return page;
    }

    void MarkDone(Page& page) {
        {
            std::lock_guard lock(m_mutex);
            page.done = true;
        }
        m_done.notify_all();
    }

    void Wait(const Page& page) {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return page.done; });
    }

private:
    void Run(PdfFontPrograms& programs) {
        pthread_setname_np(pthread_self(), "pdf pages");
        PdfContentWriter writer(programs);
        for (;;) {
            std::shared_ptr<Page> page;
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                // A document stopped before its end drops the pages still waiting.
                if (m_stopping)
                    return;
                page = std::move(m_queue.front());
                m_queue.pop_front();
            }
            page->MakeContent(writer);
            MarkDone(*page);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Page>> m_queue;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

PdfDocument::PdfDocument(Output output, int threads)
    : m_objects(std::make_unique<Objects>(std::move(output))), m_threads(std::max(threads, 0)) {
    m_catalog = m_objects->Reserve();
    m_pageTree = m_objects->Reserve();
    m_resources = m_objects->Reserve();
    m_info = m_objects->Reserve();
}

PdfDocument::~PdfDocument() {
    m_workers.reset(); // before the pages and programs they use
}

bool PdfDocument::AddPage(double width, double height, const PdfPageGeometry& geometry,
                          PdfPageDrawing drawing) {
    if (m_finished || m_objects->Failed())
        return false;
    auto page = std::make_shared<Page>();
    page->pageObject = m_objects->Reserve();
    page->contentObject = m_objects->Reserve();
    page->width = width;
    page->height = height;
    page->geometry = geometry;
    auto name = [&](const DrawingRecord& record) {
        const ImageRecord* picture = record.Picture();
        if (!picture || !picture->image)
            return;
        auto [entry, added] = m_images.try_emplace(picture->image, 0);
        if (added) {
            entry->second = m_objects->Reserve();
            page->newImages.emplace_back(picture->image, entry->second);
        }
        page->images.emplace_back(picture->image.get(), entry->second);
    };
    for (const DrawingRecord& record : drawing.records)
        name(record);
    for (const auto& [index, played] : drawing.played) {
        for (const DrawingRecord& record : *played.records)
            name(record);
    }
    page->drawing = std::move(drawing);
    m_pageObjects.push_back(page->pageObject);
    // The first page is written here; workers start with the second, so that a short print
    // starts no threads.
    if (m_threads == 0 || (m_pageObjects.size() == 1 && !m_workers)) {
        if (!m_writer)
            m_writer = std::make_unique<PdfContentWriter>(m_programs);
        page->MakeContent(*m_writer);
        page->done = true;
        m_inFlight.push_back(std::move(page));
        WriteReadyPages(false);
        return !m_objects->Failed();
    }
    if (!m_workers)
        m_workers = std::make_unique<Workers>(m_programs, m_threads);
    m_inFlight.push_back(page);
    m_workers->Submit(std::move(page));
    WriteReadyPages(false);
    // Pages in flight hold their drawing: a few per thread, and twice what wakes a writer, keep
    // every thread busy. Rather than wait for the oldest, this thread writes a page no worker
    // has started.
    const size_t inFlight = std::max(static_cast<size_t>(m_threads) * 3, 2 * kPagesPerWake);
    while (m_inFlight.size() > inFlight) {
        HelpOrWait();
        WriteReadyPages(false);
    }
    return !m_objects->Failed();
}

void PdfDocument::HelpOrWait() {
    if (std::shared_ptr<Page> waiting = m_workers->TakeWaiting()) {
        if (!m_writer)
            m_writer = std::make_unique<PdfContentWriter>(m_programs);
        waiting->MakeContent(*m_writer);
        m_workers->MarkDone(*waiting);
        return;
    }
    m_workers->Wait(*m_inFlight.front());
}

void PdfDocument::WriteReadyPages(bool wait) {
    while (!m_inFlight.empty()) {
        Page& front = *m_inFlight.front();
        if (m_workers && !m_workers->IsDone(front)) {
            if (!wait)
                return;
            HelpOrWait();
            continue;
        }
        WritePage(front);
        m_inFlight.pop_front();
    }
}

void PdfDocument::WritePage(Page& page) {
    page.drawing = {};
    if (page.failed) {
        m_failed = true;
        return;
    }
    for (const auto& [image, number] : page.newImages)
        WritePdfImage(*m_objects, number, *image);
    page.newImages.clear();
    m_objects->WriteStream(page.contentObject, "", page.content.stream, true);
    PdfBuffer b;
    b.Raw("<< /Type /Page /Parent ").Integer(m_pageTree).Raw(" 0 R /MediaBox [0 0 ");
    b.Number(page.width, 4).Char(' ').Number(page.height, 4).Raw("] /Contents ");
    b.Integer(page.contentObject).Raw(" 0 R /Resources ").Integer(m_resources).Raw(" 0 R >>");
    m_objects->Write(page.pageObject, b.Bytes());
    m_glyphs.Merge(page.content.glyphs);
    page.content = PdfPageContent{};
}

bool PdfDocument::Finish() {
    if (m_finished)
        return false;
    m_finished = true;
    WriteReadyPages(true);
    m_workers.reset();

    PdfBuffer resources;
    resources.Raw("<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<");
    for (const auto& [name, font] : m_glyphs.Fonts()) {
        const int number = m_objects->Reserve();
        font.program->Embed(*m_objects, number, font.glyphs);
        resources.Raw(" /").Raw(name).Char(' ').Integer(number).Raw(" 0 R");
    }
    resources.Raw(" >> /XObject <<");
    for (const auto& [image, number] : m_images)
        resources.Raw(" /I").Integer(number).Char(' ').Integer(number).Raw(" 0 R");
    resources.Raw(" >> >>");
    m_objects->Write(m_resources, resources.Bytes());

    PdfBuffer tree;
    tree.Raw("<< /Type /Pages /Kids [");
    for (size_t i = 0; i < m_pageObjects.size(); ++i)
        (i ? tree.Char(' ') : tree).Integer(m_pageObjects[i]).Raw(" 0 R");
    tree.Raw("] /Count ").Integer(static_cast<long long>(m_pageObjects.size())).Raw(" >>");
    m_objects->Write(m_pageTree, tree.Bytes());

    PdfBuffer catalog;
    catalog.Raw("<< /Type /Catalog /Pages ").Integer(m_pageTree).Raw(" 0 R >>");
    m_objects->Write(m_catalog, catalog.Bytes());

    SYSTEMTIME now{};
    GetLocalTime(&now);
    char date[48];
    std::snprintf(date, sizeof(date), "D:%04u%02u%02u%02u%02u%02u", now.wYear % 10000u,
                  now.wMonth % 100u, now.wDay % 100u, now.wHour % 100u, now.wMinute % 100u,
                  now.wSecond % 100u);
    PdfBuffer info;
    info.Raw("<< /Producer (lomb)");
    if (!m_title.empty())
        info.Raw(" /Title ").TextString(m_title);
    if (!m_creator.empty())
        info.Raw(" /Creator ").TextString(m_creator);
    info.Raw(" /CreationDate (").Raw(date).Raw(") >>");
    m_objects->Write(m_info, info.Bytes());

    m_objects->End(m_catalog, m_info);
    return !m_objects->Failed() && !m_failed;
}

} // namespace gdi::detail
