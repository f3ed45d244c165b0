#pragma once
// Rollbar: the age gate's roller. Rows: a blank, a blank with an up arrow, the ages 1 to 99 shown
// as years of birth (as the ages themselves when the clock has no year), a blank with a down arrow. A finger drags it, a release flings it on, and when free a spring
// settles it on the nearest row; the ends pull it back once the finger has let go.
#include <vector>

#include "graphics/element/BaseElement.h"

class Image;
class Text;

class Rollbar : public BaseElement {
public:
    Y_OBJECT_ALLOC(Rollbar)

    static constexpr int ITEM_COUNT = 102;

    // Allocated, initialised and autoreleased.
    static Rollbar* create();

    Rollbar* init() override;
    void dealloc() override;
    void draw() override;
    void update(float dt) override;
    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    // The clock's year, 0 when the calendar cannot hold it.
    static int currentYear();
    // The year of birth the row of `age` shows in `year`.
    static int birthYearOf(int year, int age);
    // The lowest position of the list, where the roller starts.
    double startOffset() const;
    // Back to the start with a push of `push` pixels per second.
    void reset(double push);
    // The item index the OK press reads from the centre row: 2 to 100 are the ages 1 to 99.
    int selectedIndex() const;
    // The age in the centre row, or 0 on a blank or arrow row.
    int selectedAge() const;

    double offset;
    double previousOffset;
    double velocity;
    double lastTouchY;
    double previousTouchY;
    double lastDt;
    double touchVelocity;
    bool isTouching;
    float clipRect[4];
    int halfRows;
    float rowHeight;
    Image* selector;
    std::vector<Text*> items;
};
