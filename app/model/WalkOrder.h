// The sub-projects and project items of a document in the order the cost calculation completes
// them (an item's children before the item, a sub-project's items before the sub-project, the
// sub-projects in their order), each with the name it publishes its figures under, and the rule
// by which a summary formula names one of them. Internal to the model library.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

class CLombDoc;
class CObject;
class xms;

// Where an object stands: a sub-project in the document's list (`list` null), or an item in the
// list of its parent.
struct ObjectPlace {
    xms* list = nullptr;
    int index = 0;
};

class WalkOrder {
public:
    struct Entry {
        const CObject* object;
        ObjectPlace place;
        std::string_view name; // blanks trimmed; a view of the object's name
    };

    // The names are views of the objects' names, which must stay as they are while this lives.
    explicit WalkOrder(CLombDoc& doc);

    int Size() const { return static_cast<int>(m_objects.size()); }
    const Entry& At(int walk) const { return m_objects[size_t(walk)]; }
    const Entry& Of(const CObject& object) const { return At(IndexOf(object)); }
    int IndexOf(const CObject& object) const;

    // The object that a formula of `reader` means by a name: the last that publishes it before
    // the reader in walk order, else the first after it; null when no other object publishes
    // it. An object publishes its name alone and, for a name "P.kind", P publishes it as well.
    const Entry* Meant(std::string_view name, const CObject& reader) const;

    // Whether some object publishes `name`.
    bool Publishes(std::string_view name) const;

    // The walk indices of the objects that publish `name`, ascending: those of that name and,
    // for "P.kind", those named P.
    std::vector<int> PublishersOf(std::string_view name) const;

    // Whether the walk completes `object` before `other`.
    bool Before(const CObject& object, const CObject& other) const {
        return IndexOf(object) < IndexOf(other);
    }

    // Whether the main walk has completed the object, once it has completed `completed` objects.
    bool Completed(const CObject& object, int completed) const {
        return IndexOf(object) < completed;
    }

    // "P" of "P.kind"; empty for a name that is no kind of an object.
    static std::string_view OwnerOfKind(std::string_view name);

private:
    // The tables below are open-addressed (a power of two of slots, at most two thirds used) and
    // made once the walk is known, so a long estimate costs a few allocations, not some per object.
    struct ObjectSlot {
        const CObject* object = nullptr; // null: a free slot
        int walk = -1;
    };
    struct NameSlot {
        std::string_view name;
        int first = 0; // the name's publishers in m_publishers
        int count = 0; // 0: a free slot
    };

    void Add(const CObject& object, std::string_view name, ObjectPlace place);
    void Index();
    size_t SlotOf(const CObject& object) const;
    size_t SlotOf(std::string_view name) const;
    // The walk indices of the objects that publish `name` as their own name, ascending.
    std::span<const int> NamedBy(std::string_view name) const;

    std::vector<Entry> m_objects;
    std::vector<ObjectSlot> m_walkIndex;
    std::vector<NameSlot> m_names;
    std::vector<int> m_publishers; // each name's run, ascending
    int m_shift = 64;              // 64 less the log2 of the slots
};
