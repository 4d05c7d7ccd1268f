// The tower view's first tab, "杆塔信息": the current tower's name, number, foundations, height,
// span, weight per base, type, nature, terrain, geology and remarks. Each control stores its own
// field the moment it changes and marks the document modified; name, number and foundations retitle
// the tower's node. A number box whose text is no number (emptied to be retyped, say) keeps the
// field's value and says so once, when it loses the focus. A list whose tower value is not among
// its keys (the terrain "平地、丘陵") shows that value above its keys, and a key chosen in its
// place asks first; closing the view writes back only what the user changed. The tower's earthwork
// rows of its base count follow a count typed here, their volumes with them. While the weight per
// base is not the one the tower's components give, the page shows both and offers to take the
// components'; while the tower's bases per terrain (the tower form's 平地 ... 河网) do not add up
// to its base count, it says so and offers to split the base count by the terrain proportions.
#pragma once

#include "app/common/PropertyView.h"
#include "app/model/EarthworkVolumes.h"
#include "app/views/DeferredMessage.h"

#include <optional>
#include <set>

class CLombDoc;
class gt;

class CGtInfoPage : public CPropertyViewPage {
public:
    CGtInfoPage();

    // Shows the document's current tower.
    void Refresh();
    void OnInitialUpdate() override;
    // Shown again: the banners say what the other tabs' edits left.
    BOOL OnSetActive() override;
    // Writes the fields the user changed since the last refresh into the tower, without
    // messages: a number box that holds no number leaves its field.
    void SaveToTower();

    gt* m_pTower = nullptr; // the tower shown, taken from the document at every refresh

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnEditChange(UINT id);
    void OnListChange(UINT id);
    void OnNumberKillFocus(UINT id);
    LRESULT OnShowNumberMessage(WPARAM, LPARAM);
    // A number box holding text its field does not take holds a command back: told at once, the
    // text waits in the box.
    LRESULT OnEndEditUnderWay(WPARAM, LPARAM);
    // "按地形比例分配", asked first when that writes over the bases per terrain the tower holds.
    void OnSplitByTerrain();
    // "按构件更新": the weight per base made the components', asked first when that writes over
    // the one the tower holds.
    void OnTakeComponentsWeight();

private:
    CLombDoc* Document() const;
    CString ControlText(unsigned id) const;
    // Stores the control's text; TRUE when the tower changed.
    bool Store(unsigned id, const CString& text);
    // Why the number box's field does not take the text typed; empty when it does (or the box
    // was not typed into).
    CString NumberRefusal(unsigned id) const;
    // The banner while the bases per terrain do not add up to the base count.
    void ShowStaleness();

    bool m_bShowing = false; // the controls are being filled: their changes are not typing
    bool m_bTelling = false; // a number box's refusal is shown while the box keeps the keyboard
    std::set<unsigned> m_changed; // the controls the user changed since the last refresh
    // Since the base count was first typed: the earthwork rows that follow it, as they were
    // before, while they stand as the typing left them.
    std::optional<EarthworkFollowingBases> m_following;
    // Told once the focus has moved on, so a page that closes meanwhile tells nothing.
    CDeferredMessage m_numberMessage;
};
