#pragma once
// The scene's art by catalogue id, never null: a level is built whole even where its art did not
// load (the element then draws nothing), so no rule of the level depends on what a file held.
class FlashAnimation;

namespace sceneart {

// An own copy of element resource `id`; an empty animation when it is not loaded.
FlashAnimation* element(int id);

} // namespace sceneart
