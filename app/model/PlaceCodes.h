// The 序号 of a list of sub-projects or of project items across one edit of the list (records
// added, copied, deleted, moved, dropped, pasted or imported). Where they numbered the records by
// their places before the edit (一、二、三…, 1、2、3… or (1)、(2)、(3)…, as the system's list of
// 序号 offers them), they number them so again; elsewhere a record that came in with a 序号
// another record of the list holds gives it up.
#pragma once

#include "app/model/OwnedRows.h"

#include "platform/base/CString.h"

#include <unordered_set>
#include <vector>

class PlaceCodes {
public:
    // The list before the edit.
    template <class T> explicit PlaceCodes(const OwnedRows<T>& list) {
        std::vector<int> ids;
        std::vector<const CString*> codes;
        for (int i = 0; i < list.GetSize(); ++i) {
            ids.push_back(list[i]->m_nId);
            codes.push_back(&list[i]->m_strSeq);
        }
        Take(ids, codes);
    }

    // The list after it, its 序号 numbered again or given up; the records whose 序号 changed.
    template <class T> std::vector<T*> Finish(OwnedRows<T>& list) const {
        std::vector<int> ids;
        std::vector<CString*> codes;
        for (int i = 0; i < list.GetSize(); ++i) {
            ids.push_back(list[i]->m_nId);
            codes.push_back(&list[i]->m_strSeq);
        }
        std::vector<T*> changed;
        for (const int place : Renumber(ids, codes))
            changed.push_back(list[place]);
        return changed;
    }

private:
    void Take(const std::vector<int>& ids, const std::vector<const CString*>& codes);
    // The places whose 序号 changed.
    std::vector<int> Renumber(const std::vector<int>& ids, const std::vector<CString*>& codes) const;

    int m_nNumbering = -1;         // the kind of numbering the 序号 followed; -1 for none
    std::unordered_set<int> m_ids; // the records before the edit
};
