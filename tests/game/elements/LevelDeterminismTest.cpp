// What the scene reads of the level's elements (positions, boxes, states, countdowns) comes out
// the same from the same seed and steps, whether or not each frame is drawn: drawing never takes
// from the level's random stream.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/elements/Bubble.h"
#include "game/elements/Snail.h"
#include "game/elements/Star.h"
#include "support/FixedStep.h"
#include "support/LevelCanvas.h"

namespace {

// Plays a small level of stars, bubbles and snails for 240 fixed steps and writes the values it
// reads into one string, so that two runs compare as plain text. A run seeds the fixture's shared
// random stream, creates the elements in a fixed order, then steps them and either draws them or
// just syncs their draw state. The test repeats the run with and without drawing, and once with
// another seed.
class LevelDeterminism : public testsupport::LevelCanvasTest {
protected:
    // A few seconds of a small level; every value the scene's rules read, one line a step.
    std::string play(uint64_t seed, bool draw)
    {
        // The previous run leaves the shared stream advanced, so it is seeded again before the
        // first element is created: creation is already handed the stream.
        random.seed(seed);
        std::vector<Star*> stars;
        std::vector<Bubble*> bubbles;
        std::vector<Snail*> snails;
        for (int i = 0; i < 3; i++) {
            Star* s = Star::createWithResID(SET_IMG_STAR_IDLE);
            s->setPos(Vector{100.0f + 200 * i, 300});
            // Gives 1.5, 3 and 4.5 s. The run lasts 240 / 60 = 4 s, so two of the timeouts fall
            // inside it and the third does not.
            s->timeout = 1.5f * (i + 1);
            s->anchor = CENTER;
            s->createAnimations(random);
            s->bb = Rectangle{44, 40, 55, 55};
            s->update(0, 0, true, true);
            stars.push_back(s);
            Bubble* b = Bubble::create(random);
            b->anchor = CENTER;
            b->setPos(Vector{100.0f + 200 * i, 600});
            bubbles.push_back(b);
        }
        for (int i = 0; i < 2; i++) {
            Snail* s = Snail::createWithResIDQuad(SET_IMG_OBJ_SNAIL, (SET_IMG_OBJ_SNAIL << 16) | 8, random);
            s->anchor = CENTER;
            s->setPos(Vector{200.0f + 200 * i, 800});
            snails.push_back(s);
        }
        std::ostringstream out;
        for (Bubble* b : bubbles)
            out << b->backImage->quadToDraw << " ";
        out << "\n";
        for (int step = 0; step < 240; step++) {
            // One second in, the first snail lets go and takes its turn from the stream. Its 2.4 s
            // fall ends at 3.4 s, inside the run, while the other snail sleeps on.
            if (step == 60)
                snails[0]->detach();
            for (Star* s : stars) {
                s->update(kStep, kStep, true, true);
                s->updateTimers(kStep);
            }
            for (Snail* s : snails)
                s->update(kStep);
            if (draw) {
                gl.clear(0, 0, 0, 1);
                startFrame();
                for (Bubble* b : bubbles)
                    b->drawBack();
                for (Star* s : stars) {
                    if (s->countdown)
                        s->countdown->draw();
                    s->draw();
                }
                for (Bubble* b : bubbles)
                    b->draw();
                for (Snail* s : snails)
                    s->draw();
            } else {
                // Stands in for draw(): drawX and drawY are logged below, so both branches must
                // leave them equal.
                for (Star* s : stars)
                    s->syncDrawState();
                for (Snail* s : snails)
                    s->syncDrawState();
            }
            for (Star* s : stars)
                out << s->x << "," << s->y << " " << s->drawX << "," << s->drawY << " " << s->timeLeft << "|";
            for (Snail* s : snails)
                out << s->state << " " << s->x << "," << s->y << " " << s->rotation << " " << s->scaleX << "|";
            out << "\n";
        }
        return out.str();
    }
};

TEST_F(LevelDeterminism, TheSameSeedGivesTheSameLevelDrawnOrNot)
{
    const std::string drawn = play(42, true);
    EXPECT_EQ(drawn, play(42, false));
    EXPECT_EQ(drawn, play(42, true));
    // Without this, the equalities above would also hold for a log with nothing random in it.
    EXPECT_NE(drawn, play(43, false)) << "the seed matters";
}

} // namespace
