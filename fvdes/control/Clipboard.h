// The design clipboard: the selection copied as the engine's transfer bytes of its objects under
// the clipboard format "CF_FOLVOREPORT", and pasted back into this designer or another designer of
// the process (the platform keeps named formats inside the process; pasting into another process
// is not offered).
//
// The block: the selection kind (4 bytes), the extra block's length E (4), the transfer bytes'
// length T (4), the extra block (one 32-bit control type per copied box), the transfer bytes. Any
// component of the process can put the format on the clipboard, so a block is read with every
// check before a byte of it is used.
#pragma once

#include "platform/base/Types.h"

#include <memory>
#include <optional>
#include <vector>

namespace fvdes {

class CFVDesigner;
class CFVControlsDesign;
class CFVClipboardHandler;

// A block read and checked: its kind in 0 to 18, the box types each in 1 to 10, the transfer
// bytes within the block.
struct FVClipboardBlock {
    int kind = 0;
    std::vector<int32_t> controlTypes;
    const BYTE* transfer = nullptr;
    ULONG transferSize = 0;
};
std::optional<FVClipboardBlock> ReadClipboardBlock(const BYTE* data, size_t size);
// The block's bytes for a kind, its box types and its transfer bytes.
std::vector<BYTE> WriteClipboardBlock(int kind, const std::vector<int32_t>& controlTypes,
                                      const BYTE* transfer, ULONG transferSize);

class CFVClipboard {
public:
    explicit CFVClipboard(CFVDesigner& designer);
    ~CFVClipboard();

    UINT Format() const { return m_format; }
    bool CanCut() const;
    bool CanPaste();
    void Copy();
    void Cut();
    void Paste();
    // Pastes a block given as bytes (what Paste does with the clipboard's block).
    void PasteBlock(const BYTE* data, size_t size);

    CFVDesigner& Designer() const { return m_designer; }

private:
    CFVClipboardHandler& HandlerOf(int kind);

    CFVDesigner& m_designer;
    UINT m_format;
    std::vector<std::unique_ptr<CFVClipboardHandler>> m_handlers;
};

} // namespace fvdes
