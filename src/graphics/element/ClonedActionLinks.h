#pragma once
// Actions may aim at any element of a tree (an XML element description links them by name).
// Copying a timeline aims every copied action at the copy's owner; after a whole tree is cloned,
// relinkClonedActions points each copied action whose original aimed at an element of the
// original tree at that element's copy, and leaves one whose original had no target without one.
// Actions aimed outside the tree stay with the owner, as the copy made them.
class BaseElement;

// `copy` must come from original->clone() (or cloneIvarsFor with children): the copy's children
// are the copies of the original's non-empty children, in order. Where the two trees do not
// match, that branch is left alone. Calling it again changes nothing.
void relinkClonedActions(BaseElement* original, BaseElement* copy);

// `replacement` is a copy of `part` (cloneIvarsFor with children) about to take the part's place
// in the tree under `root`, and the part is about to be freed. Every action of that tree aimed at
// the part or inside it is pointed at the copy of its target; the copies' own actions aimed
// elsewhere in the tree keep their original targets, which stay in the tree.
void relinkReplacedPart(BaseElement* root, BaseElement* part, BaseElement* replacement);
