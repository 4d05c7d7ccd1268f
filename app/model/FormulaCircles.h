// The sub-projects and project items of a running cost calculation whose figures wait on a
// circle of summary formulas: each either has a formula that reads an object that waits (the one
// the walk order names by a name of the formula), or has no formula and sums a child that waits. While the main walk has completed none of
// them, none can have a figure of its own, each needing another's first; once the walk completes
// one (its block is then its figure), what waited only on it is let go. So the set only shrinks,
// and only as the walk completes objects. An estimate without a circle of formulas holds none.
//
// An excluded sub-project (the walk gives it 0), a leaf item, a formula that does not read, and
// a name that no other object publishes (the formula fails for that) are never what an object
// waits on. Internal to the model library.
#pragma once

#include <string>
#include <vector>

class CLombDoc;
class CObject;
class WalkOrder;

class FormulaCircles {
public:
    // The walk is the document's, and outlives this.
    FormulaCircles(CLombDoc& doc, const WalkOrder& walk);

    // Whether the object's figure waits on a circle now.
    bool Holds(const CObject& object) const;

    // The main walk completed the object; gives the objects that let go (walk indices).
    std::vector<int> Complete(const CObject& object);

private:
    struct Member {
        std::vector<int> readers; // the formulas that read it, once for each name (walk indices)
        int parent = -1;          // the object without a formula it is summed into, if any
        int waits = 0;            // the objects it reads, or sums, that wait
        bool held = false;
    };

    // Lets go the object and what waited only on it; gives them.
    std::vector<int> LetGo(int walk);

    const WalkOrder& m_walk;
    std::vector<Member> m_members; // by walk index
};
