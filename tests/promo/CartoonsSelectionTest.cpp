// The episode the cartoons screen opens with: a pack's own episode, the first one not yet watched,
// or the last one that can be played.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "promo/CartoonsSelection.h"
#include "promo/EpisodeListManager.h"
#include "promo/PromoFixture.h"

using namespace promotest;

namespace {

class CartoonsSelect : public PromoTest {
protected:
    // The number also forms the id, so each entry of a list is distinct. The address decides
    // whether the episode can play.
    Episode* make(int number, const std::string& url)
    {
        const std::string n = std::to_string(number);
        return Episode::createWithNode(parse("<e id=\"e" + n + "\" number=\"" + n + "\" image_id=\"\" url=\"" + url +
                                             "\"><text><en>t</en></text></e>"),
                                       "");
    }
};

TEST_F(CartoonsSelect, PacksThenUnwatchedThenTheLastPlayableEpisode)
{
    // Buttons 0..4 hold 1, 2, 3 (no film), 4 and 5 (no film); 100 and 9000 get none.
    const std::vector<Episode*> list = {make(1, "http://v.test/1"), make(2, "film:334"), make(3, ""),
                                        make(100, "http://v.test/100"), make(4, "http://v.test/4"),
                                        make(9000, "http://v.test/9000"), make(5, "")};
    // The preselection counts places in the whole list from one, while buttonIndex counts from
    // zero and skips entries without a button. Number 4 is fifth in the list but has index 3,
    // because 100 gets no button. With 1 and 2 watched the choice passes over 3, which has no
    // film, and 100, and reaches 4.
    struct Case {
        const char* name;
        int preselection;
        std::set<int> watched; // keys are number - 1
        int number;
        int buttonIndex;
    } cases[] = {
        {"menu, nothing watched", -1, {}, 1, 0},
        {"menu, first two watched", -1, {0, 1}, 4, 3},
        {"menu, all watched", -1, {0, 1, 3, 99, 8999}, 4, 3},
        {"pack episode even if watched", 2, {0, 1}, 2, 1},
        {"pack episode without film", 3, {}, 4, 3},
        {"pack episode numbered 100", 4, {}, 4, 3},
        {"pack episode without a button", 6, {}, 4, 3},
    };
    for (const Case& c : cases) {
        const CartoonsSelection s =
            chooseCartoon(list, c.preselection, [&](int key) { return c.watched.count(key) > 0; });
        EXPECT_EQ(s.number, c.number) << c.name;
        EXPECT_EQ(s.buttonIndex, c.buttonIndex) << c.name;
        // Seven entries less 100 and 9000 leave five buttons, whichever episode is chosen.
        // Episodes without a film are counted.
        EXPECT_EQ(s.buttonCount, 5) << c.name;
    }
}

TEST_F(CartoonsSelect, NothingPlayableSelectsNothing)
{
    const auto never = [](int) { return false; };
    const CartoonsSelection none = chooseCartoon({}, -1, never);
    EXPECT_EQ(none.number, -1);
    // The index is 0 even with nothing chosen, so a caller has to look at the number, -1, to know
    // that there is no choice.
    EXPECT_EQ(none.buttonIndex, 0);
    EXPECT_EQ(none.buttonCount, 0);
    // The preselection points at an episode without a film, and the fallback finds none either.
    // Both buttons still count.
    const CartoonsSelection unplayable = chooseCartoon({make(1, ""), make(2, "")}, 1, never);
    EXPECT_EQ(unplayable.number, -1);
    EXPECT_EQ(unplayable.buttonCount, 2);
}

TEST_F(CartoonsSelect, APacksPlaceIsCountedFromOne)
{
    Episode* a = make(1, "x");
    Episode* b = make(2, "y");
    EXPECT_EQ(cartoonPreselection({a, b}, b), 2);
    EXPECT_EQ(cartoonPreselection({a, b}, nullptr), -1);
    // An episode that is not in the list gives -1, the same as no episode at all.
    EXPECT_EQ(cartoonPreselection({a}, b), -1);
}

} // namespace
