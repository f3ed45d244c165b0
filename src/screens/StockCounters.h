#pragma once
// The superpower and hint counters of the level select's head-up display: a view's texts named
// "superpowersText" and "hintsText" show the stock, or the images "infSp" and "infHint" (the
// infinity sign) show in their place for an unlimited stock. They hold no state: each call reads
// the stock anew. A view without the text is left alone. Main thread only.
class BaseElement;

// Scale of a counter's text for a count: smaller as the number grows longer.
float stockCounterScale(int count);

// animate: a count above 0 (or the infinity sign) pulses once.
void updateSPCounter(BaseElement* view, bool animate);
void updateHintsCounter(BaseElement* view, bool animate);
