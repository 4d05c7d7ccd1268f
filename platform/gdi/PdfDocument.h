// A PDF file written page by page from drawing records, the way print jobs make their PDF. Worker
// threads turn pages into content streams while the caller draws the next ones; finished pages
// are written in page order as they come, so a document of thousands of pages holds only the
// pages in flight. How many threads work changes no byte of the file. Fonts are embedded as
// subsets of the glyphs the pages show when the document ends.
#pragma once

#include "platform/gdi/PdfContent.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gdi::detail {

class PdfDocument {
public:
    // Takes the file's bytes in order; answers false when they could not be written.
    using Output = std::function<bool(std::string_view bytes)>;

    // threads: the worker threads that write pages; 0 writes each page in the caller's thread.
    PdfDocument(Output output, int threads);
    // Stops the workers; a document that was not finished stays unfinished.
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Information entries (UTF-8), before Finish.
    void SetTitle(std::string_view title) { m_title = title; }
    void SetCreator(std::string_view creator) { m_creator = creator; }

    // A page of the given size in points and its drawing in device units; false once writing
    // has failed.
    bool AddPage(double width, double height, const PdfPageGeometry& geometry,
                 PdfPageDrawing drawing);
    // Writes the pages still in flight, the fonts and the file's trailer; false when something
    // could not be written.
    bool Finish();

private:
    struct Page;
    class Objects;
    class Workers;

    void WriteReadyPages(bool wait);
    // Writes a page no worker has started, or waits for the oldest page in flight.
    void HelpOrWait();
    void WritePage(Page& page);

    std::unique_ptr<Objects> m_objects;
    const int m_threads;
    PdfFontPrograms m_programs;
    std::unique_ptr<PdfContentWriter> m_writer; // pages written in the caller's thread
    std::unique_ptr<Workers> m_workers;
    std::deque<std::shared_ptr<Page>> m_inFlight; // in page order
    std::string m_title;
    std::string m_creator;
    int m_catalog = 0;
    int m_pageTree = 0;
    int m_resources = 0;
    int m_info = 0;
    std::vector<int> m_pageObjects;
    // Pictures by their object numbers, which name them. Entries outlive their pictures, and a
    // new picture never takes an old one's entry.
    std::map<std::weak_ptr<const Image>, int, std::owner_less<>> m_images;
    PdfGlyphUse m_glyphs;
    bool m_finished = false;
    bool m_failed = false;
};

} // namespace gdi::detail
