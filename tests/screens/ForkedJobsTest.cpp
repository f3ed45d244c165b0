// The checks' and the level solver's forked copies: reports come back in item order, and no copy
// reaches the audio device, whose threads stay behind in the parent (one of them may hold the
// device's lock at the fork, and a copy that played a sound would wait on it for ever).
#include <gtest/gtest.h>

#include <string>

#include "framework/media/SoundMgr.h"
#include "framework/media/SoundMgrImpl.h"
#include "framework/media/SoundTestSupport.h"
#include "framework/media/MovieMgr.h"
#include "screens/ForkedJobs.h"
#include "support/GlobalServices.h"

namespace {

constexpr int FX = 20;

TEST(ForkedJobs, CopiesReportInOrderAndPlayNoSound)
{
    soundtest::RecordingAudio audio;
    testsupport::TempDir dir;
    testsupport::GlobalServices services;
    soundtest::TableResources* resources = services.setResourceMgr(soundtest::TableResources::alloc());
    OALSound* fx = soundtest::makeSound(dir, "fx");
    resources->add(FX, RES_TYPE_SOUND, fx);
    fx->release();
    services.setPrefs(soundtest::MemoryPrefs::alloc())->ints["AUDIO_STATE"] = SoundMgr::getDefaultState();
    services.setMovieMgr(MovieMgr::alloc())->init();
    SoundMgr* sounds = services.setSoundMgr(SoundMgr::alloc())->init();

    // Each item plays the sound and says how many calls reached the device meanwhile.
    const auto playOnce = [&](size_t index, int job) {
        const size_t before = audio.device.log().size();
        sounds->play(FX, 0, 1.0f);
        return std::to_string(index) + "/" + std::to_string(job) + " " +
               std::to_string(audio.device.log().size() - before);
    };
    ASSERT_NE("0/0 0", playOnce(0, 0)) << "the sound reaches the device in this process";

    std::string heard;
    const auto reports = forkedjobs::run(5, 2, playOnce, [&](size_t index, const std::string& report) {
        heard += std::to_string(index) + ":" + report + ";";
    });
    ASSERT_EQ(5u, reports.size());
    EXPECT_EQ("0:0/0 0;1:1/1 0;2:2/0 0;3:3/1 0;4:4/0 0;", heard);
    for (size_t i = 0; i < reports.size(); i++)
        ASSERT_TRUE(reports[i]) << i;
    // This process still plays aloud.
    EXPECT_FALSE(sounds->getImpl()->isNoAudio());
}

} // namespace
