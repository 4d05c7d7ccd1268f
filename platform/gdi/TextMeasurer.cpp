/*
 * Supplies the process-wide measurer and the fixed-metrics one for tests. One slot, guarded by a
 * mutex, holds the installed measurer and the pango one; lookups take the installed one and fall
 * back to pango's. Each replacement of the installed measurer also raises a counter, which can be
 * read without the lock to notice the change.
 */
#include "platform/gdi/TextMeasurer.h"

#include "platform/gdi/GdiInternal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace gdi {

namespace {

class FakeMeasurer final : public TextMeasurer {
public:
    explicit FakeMeasurer(const FakeMetrics& metrics) : m_metrics(metrics) {}

    double EmForCellHeight(const TextFont&, double cellHeight) override { return cellHeight; }

    FontMetrics Metrics(const TextFont& font) override {
        double em = font.emHeight;
        FontMetrics m;
        m.height = Round(em);
        m.ascent = Round(em * m_metrics.ascent);
        // Taken as the remainder, not rounded by itself, so that ascent and descent always add up
        // to the height: em 10 with ascent 0.8 gives 8 and 2.
        m.descent = m.height - m.ascent;
        m.externalLeading = Round(em * m_metrics.externalLeading);
        m.lineHeight = m.height + m.externalLeading;
        m.aveCharWidth = Round(em * m_metrics.narrowWidth * font.widthScale);
        m.maxCharWidth = Round(em * m_metrics.wideWidth * font.widthScale);
        return m;
    }

    void Advances(const TextFont& font, std::string_view text,
                  std::vector<int>& positions) override {
        positions.clear();
        // The width is rounded before it is summed, so equal characters advance equally: at em 20
        // and the default widths "abc" gives 10, 20, 30.
        const long long narrow = Round(font.emHeight * m_metrics.narrowWidth * font.widthScale);
        const long long wide = Round(font.emHeight * m_metrics.wideWidth * font.widthScale);
        long long pen = 0;
        for (size_t pos = 0; pos < text.size();) {
            detail::Utf8Char c = detail::DecodeUtf8(text, pos);
            // Control characters and DEL add no width but still get a position below, which keeps
            // one entry per character.
            if (c.code >= 0x20 && c.code != 0x7F) {
                pen += c.code < 0x80 ? narrow : wide;
                // The sum is made in long long and held to the limit at each step, so the cast to
                // int below cannot overflow.
                pen = std::clamp<long long>(pen, -kMaxTextExtent, kMaxTextExtent);
            }
            positions.push_back(static_cast<int>(pen));
            pos += c.length;
        }
    }

private:
    static int Round(double value) { return detail::WholeTextUnits(value); }

    FakeMetrics m_metrics;
};

struct MeasurerSlot {
    std::mutex mutex;
    std::shared_ptr<TextMeasurer> current;
    std::shared_ptr<TextMeasurer> real;
    std::atomic<uint64_t> changes{0}; // of current
};

MeasurerSlot& Slot() {
    // Never deleted, so the slot can still be used while other static objects are destroyed at
    // exit.
    static auto* slot = new MeasurerSlot;
    return *slot;
}

} // namespace

std::shared_ptr<TextMeasurer> MakeFakeTextMeasurer(const FakeMetrics& metrics) {
    return std::make_shared<FakeMeasurer>(metrics);
}

std::shared_ptr<TextMeasurer> RealTextMeasurer() {
    MeasurerSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    // Made on first use under the lock, so two threads cannot each make one.
    if (!slot.real)
        slot.real = detail::MakePangoMeasurer();
    return slot.real;
}

// The inner block lets go of the mutex before RealTextMeasurer locks it again; holding it across
// that call would deadlock, as std::mutex is not recursive.
std::shared_ptr<TextMeasurer> CurrentTextMeasurer() {
    {
        MeasurerSlot& slot = Slot();
        std::lock_guard lock(slot.mutex);
        if (slot.current)
            return slot.current;
    }
    return RealTextMeasurer();
}

void SetTextMeasurer(std::shared_ptr<TextMeasurer> measurer) {
    MeasurerSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.current = std::move(measurer);
    slot.changes.fetch_add(1, std::memory_order_release);
}

ScopedFakeTextMetrics::ScopedFakeTextMetrics(const FakeMetrics& metrics) {
    MeasurerSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    m_previous = std::move(slot.current);
    // MakeFakeTextMeasurer does not touch the slot, so it can be called with the lock held.
    slot.current = MakeFakeTextMeasurer(metrics);
    slot.changes.fetch_add(1, std::memory_order_release);
}

// Puts back what the constructor found, null included, so nested scopes must end in the reverse
// order of their start.
ScopedFakeTextMetrics::~ScopedFakeTextMetrics() {
    SetTextMeasurer(std::move(m_previous));
}

namespace detail {

uint64_t MeasurerChanges() {
    return Slot().changes.load(std::memory_order_acquire);
}

} // namespace detail

} // namespace gdi
