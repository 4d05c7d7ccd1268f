// Rich text of compilation notes at 1,000, 4,000 and 16,000 paragraphs (about 60 KB to 1 MB of
// RTF): reading and writing RTF, laying it out with the real fonts, and typing into it (the
// edit and the layout of what it changed). Reading, writing and layout should grow in proportion;
// a keystroke should not grow with the document.
#include "platform/rich/Editor.h"
#include "platform/rich/Rtf.h"
#include "platform/rich/TextLayout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Notes as a cost engineer writes them: headings, numbered and bulleted items, mixed fonts.
rich::Document Notes(int paragraphs) {
    rich::CharFormat body;
    rich::CharFormat bold = body;
    bold.bold = true;
    bold.face = "黑体";
    bold.height = 240;
    rich::CharFormat latin = body;
    latin.face = "Arial";
    latin.charset = 0;
    rich::ParaFormat numbered;
    numbered.numbering = rich::kNumberArabic;
    numbered.numberingStyle = 0x200;
    numbered.offset = 360;
    rich::Document document;
    for (int i = 0; i < paragraphs; ++i) {
        if (i % 20 == 0) {
            document.Append(U"第" + std::u32string(1, U'一' + static_cast<char32_t>(i % 9)) +
                                U"章 编制依据",
                            bold);
            document.EndParagraph(rich::ParaFormat(), body);
            continue;
        }
        document.Append(U"本工程为", body);
        document.Append(U"110kV", latin);
        document.Append(U"送电线路工程，线路全长12.5km，导线采用LGJ-240/30钢芯铝绞线，"
                        U"工程量依据施工图纸计算，单价按2010年定额执行。",
                        body);
        document.EndParagraph(i % 3 == 0 ? numbered : rich::ParaFormat(), body);
    }
    return document;
}

void ReadRtf(benchmark::State& state) {
    const std::string rtf = rich::WriteRtf(Notes(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(rich::ReadRtf(rtf));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}

void WriteRtf(benchmark::State& state) {
    const rich::Document document = Notes(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string rtf = rich::WriteRtf(document);
        bytes = rtf.size();
        benchmark::DoNotOptimize(rtf);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void Layout(benchmark::State& state) {
    const rich::Document document = Notes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rich::TextLayout layout;
        layout.Build(document, 700, 96, 96);
        benchmark::DoNotOptimize(layout.Height());
    }
}

void Keystroke(benchmark::State& state) {
    rich::Editor editor;
    editor.Load(Notes(static_cast<int>(state.range(0))));
    rich::TextLayout layout;
    layout.Build(editor.GetDocument(), 700, 96, 96);
    const int middle = editor.GetDocument().ParagraphStart(editor.GetDocument().ParagraphCount() / 2);
    editor.Select(middle + 3, middle + 3);
    for (auto _ : state) {
        layout.Update(editor.GetDocument(), *editor.Type(U"工"));
        layout.Update(editor.GetDocument(), *editor.Delete(true));
    }
}

BENCHMARK(ReadRtf)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRtf)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(Layout)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(Keystroke)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

} // namespace
