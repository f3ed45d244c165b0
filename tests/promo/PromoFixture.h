#pragma once
// A fresh profile with its preferences, banner feed documents made from text, and banner pictures
// written as files, for the promotion tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Device.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/FileManager.h"
#include "platform/gl/FrameCapture.h"
#include "platform/net/AnswerQueue.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "promo/BaseBanner.h"
#include "support/GlobalServices.h"
#include "support/TempDir.h"

namespace promotest {

inline YString* S(const std::string& text)
{
    return YString::createFromStdString(text);
}

// The root of a document parsed from text; it lives as long as the document (autoreleased).
inline XMLNode* parse(const std::string& xml)
{
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
    return document->root;
}

// "<banner .../>" with a url and optional texts.
inline std::string banner(int id, int weight, int imageId, const std::string& location = "main_menu",
                          const std::string& type = "curtain", const std::string& texts = "")
{
    return "<banner id=\"" + std::to_string(id) + "\" weight=\"" + std::to_string(weight) + "\" image_id=\"" +
           std::to_string(imageId) + "\" type=\"" + type + "\" location=\"" + location + "\"><url>http://example.test/" +
           std::to_string(id) + "</url>" + (texts.empty() ? "" : "<text>" + texts + "</text>") + "</banner>";
}

inline std::string feed(const std::string& body, const std::string& hash = "h1", const std::string& response = "change")
{
    return "<config><response>" + response + "</response><hash>" + hash + "</hash>" + body + "</config>";
}

// A PNG of w×h pixels, as bytes.
inline std::string pngBytes(int w, int h, const std::string& scratch)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
    platform::writeFramePNG(scratch, w, h, rgba.data());
    return testsupport::readFile(scratch);
}

class PromoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::storage::setProfileDir(dir.path());
        platform::storage::UserDefaults::resetStandard();
        preferences = services.setPrefs(MainPreferences::alloc());
        preferences->init();
        BaseBanner::forgetImageVerdicts();
    }
    void TearDown() override
    {
        platform::net::answerQueue().shutdown();
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
    }

    // A picture file for an image id, judged as the feed judges what it writes.
    void writeImage(int imageId, const std::string& bytes)
    {
        YData* data = YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(YNative::FileManager::write(data, S(BaseBanner::getImagePath(imageId)), false));
        BaseBanner::judgeImageFile(imageId);
    }
    void writePicture(int imageId) { writeImage(imageId, pngBytes(64, 40, dir.file("scratch.png"))); }

    testsupport::TempDir dir;
    testsupport::GlobalServices services;
    MainPreferences* preferences = nullptr;
};

} // namespace promotest
