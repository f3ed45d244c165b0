/*
 * Carries one film from the opened reader to the screen. prepareToPlay hands the reader to a
 * stream, update polls that stream, takes the sound and the first picture from it once it is
 * ready, and from then on moves the clock and takes the picture due. Pictures wait in picture_
 * with pictureFresh_ set until draw, which alone uploads them. However the film ends, finish lets
 * the stream go and sets ended_, and the tail of update turns that into a single report.
 */
#include "graphics/movie/FilmPlayer.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"
#include "graphics/texture/Texture2D.h"
#include "platform/movie/FilmSoundOutput.h"
#include "platform/movie/FilmStream.h"

using platform::movie::FilmStream;

namespace {

// A film's picture comes from no file: there is nothing to reload it from, and the next picture
// replaces it anyway.
class FilmTexture : public Texture2D {
public:
    Y_OBJECT_ALLOC(FilmTexture)
    void rebind() override {}
    // Each new picture replaces the texels in RGBA order: stored blue-first, GL would have to
    // turn every picture.
    bool mayStoreBlueFirst() const override { return false; }
};

} // namespace

// Nothing is decoded yet. The sound output may be null, which each use checks, and it is shared
// between players, so each call on it passes this player's pointer.
FilmPlayer::FilmPlayer(std::unique_ptr<platform::movie::FilmReader> opened, const std::string& address, bool web,
                       std::shared_ptr<platform::movie::FilmSoundOutput> sound)
    : opened_(std::move(opened)), address_(address), web_(web), sound_(std::move(sound))
{
}

FilmPlayer::~FilmPlayer()
{
    stream_.reset();
    if (sound_)
        sound_->release(this);
    releaseAndClear(texture_);
}

void FilmPlayer::prepareToPlay()
{
    // A second call, or one after the end, does nothing: opened_ has been handed over or dropped
    // by then.
    if (stream_ || ended_)
        return;
    stream_.reset(new FilmStream(std::move(opened_), address_, web_));
}

void FilmPlayer::play()
{
    // An ended film cannot be started again. Before the load only the state is noted here, and
    // update starts the sound when the load comes.
    if (ended_)
        return;
    state_ = PlaybackState::Playing;
    if (loaded_ && sound_)
        sound_->play(this);
}

void FilmPlayer::pause()
{
    // Pausing a film that was never played leaves it Stopped, so the load will not start it.
    if (state_ != PlaybackState::Playing)
        return;
    state_ = PlaybackState::Paused;
    if (sound_)
        sound_->pause(this);
}

void FilmPlayer::stop()
{
    state_ = PlaybackState::Stopped;
    finish();
}

void FilmPlayer::setVolume(float volume)
{
    // Clamped to 0..1, so 1.5 becomes 1. The value is kept because update passes it along when it
    // loads the sound.
    volume_ = std::min(std::max(volume, 0.0f), 1.0f);
    if (sound_)
        sound_->setGain(this, volume_);
}

void FilmPlayer::fadeOut(float seconds)
{
    // The first fade wins. fading_ is never cleared, so the view stays invisible once the fade is
    // over.
    if (fading_)
        return;
    fading_ = true;
    fadeSeconds_ = std::max(seconds, 0.0f);
    fadeElapsed_ = 0;
}

float FilmPlayer::opacity() const
{
    if (!fading_)
        return 1;
    // This test also catches a fade of zero length, which would otherwise divide by zero below.
    // Half a second into a fade of 2 gives 1 - 0.5 / 2 = 0.75.
    if (fadeElapsed_ >= fadeSeconds_)
        return 0;
    return 1 - fadeElapsed_ / fadeSeconds_;
}

// The film is let go: no more sound, the worker stopped. The picture stays until the view goes.
void FilmPlayer::finish()
{
    // No report is made here, so stop() never calls the listener from inside itself. Dropping
    // opened_ matters for a film that was never prepared.
    ended_ = true;
    state_ = PlaybackState::Stopped;
    stream_.reset();
    opened_.reset();
    if (sound_)
        sound_->release(this);
}

void FilmPlayer::update(float dt, bool waitForPictures)
{
    // The film's clock starts with the tick after the one that loaded it.
    const bool running = loaded_ && state_ == PlaybackState::Playing;

    // Loading does not depend on the playback state: a prepared film loads without play() having
    // been called.
    if (!ended_ && !loaded_ && stream_) {
        const FilmStream::Status status = stream_->status();
        // A failed film gets no load report, only the finish report at the end of this same
        // update.
        if (status == FilmStream::Status::Failed) {
            finish();
        } else if (status == FilmStream::Status::Ready) {
            loaded_ = true;
            const platform::movie::FilmSound sound = stream_->takeSound();
            soundSeconds_ = sound.seconds();
            if (sound_)
                sound_->load(this, sound, volume_);
            if (stream_->takePicture(0, picture_))
                pictureFresh_ = true;
            // Makes good a play() that came before the load.
            if (state_ == PlaybackState::Playing && sound_)
                sound_->play(this);
            if (listener_)
                listener_->moviePlayerLoadStateChanged(this);
        }
    }

    // The fade runs on dt alone, also while the film is paused or not yet loaded.
    if (fading_ && !fadeReported_) {
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeSeconds_) {
            fadeReported_ = true;
            if (listener_)
                listener_->movieFadeDidStop(this);
        }
    }

    // The state and the stream are tested again because the listener, called above, may have
    // paused or stopped the film; stop() leaves stream_ null.
    if (running && state_ == PlaybackState::Playing && stream_) {
        clock_ += dt;
        if (stream_->takePicture(clock_, picture_, waitForPictures))
            pictureFresh_ = true;
        // The later of picture and sound decides: with stream_->end() at 10 and a sound of 10.4
        // seconds, the film goes on until the clock reaches 10.4.
        if (stream_->atEnd() && clock_ >= std::max(stream_->end(), soundSeconds_))
            finish();
    }

    if (ended_ && !endReported_) {
        // Set before the call, so that nothing the listener does can bring a second report.
        endReported_ = true;
        if (listener_)
            listener_->moviePlayBackDidFinish(this);
    }
}

void FilmPlayer::upload()
{
    // Cleared before the checks, so an unusable picture is dropped once and not tried again at
    // each draw.
    pictureFresh_ = false;
    const int w = picture_.width;
    const int h = picture_.height;
    // Four bytes a pixel, counted in size_t so that the product cannot overflow an int: 640 by 360
    // needs 921600 bytes.
    if (w <= 0 || h <= 0 || picture_.rgba.size() < size_t(w) * size_t(h) * 4)
        return;
    // The texture's size is compared with the picture's rounded up to even: a width of 853 is
    // looked for as 854, 480 stays 480.
    if (!texture_ || texture_->width != ((w + 1) & ~1) || texture_->height != ((h + 1) & ~1) ||
        texture_->glName == NO_TEXTURE_NAME) {
        releaseAndClear(texture_);
        texture_ = FilmTexture::alloc()->initWithData(picture_.rgba.data(), PIXEL_FORMAT_RGBA8888, unsigned(w),
                                                    unsigned(h), true);
        return;
    }
    // Same size: the texture keeps its name and takes the new pixels.
    flushQuadBatch();
    glBindTexture(GL_TEXTURE_2D, texture_->glName);
    // Rows are w * 4 bytes, a multiple of 4 for every width, so GL expects no padding between
    // them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, picture_.rgba.data());
    // The name is the same as before, so it cannot show that the pixels are new.
    noteTextureContentChanged(texture_->glName);
}

void FilmPlayer::setViewRectangle(const Rectangle& area, bool turned)
{
    // An area without width or height switches back to filling the window, but its `turned` still
    // replaces the earlier setting.
    inRectangle_ = area.w > 0 && area.h > 0;
    rectangle_ = area;
    turned_ = turned;
}

void FilmPlayer::draw(const GLQuad2D& window)
{
    // Both early returns come before the upload and before pushColor: an unseen film costs no GL
    // work, and the colour stack stays balanced.
    if (!onScreen_)
        return;
    const float a = opacity();
    if (a <= 0)
        return;
    if (pictureFresh_)
        upload();

    YGLBatch::pushColor();
    // Premultiplied: the faded picture lets the frame below show through.
    YGLBatch::applyColor(RGBAColor{a, a, a, a});
    GLQuad2D area = window;
    const bool picture = texture_ && texture_->width > 0 && texture_->glName != NO_TEXTURE_NAME;
    if (inRectangle_) {
        area = GLQuad2D{rectangle_.x, rectangle_.y, rectangle_.x + rectangle_.w, rectangle_.y + rectangle_.h};
        const Vector frame[4] = {{area.x0, area.y0}, {area.x1, area.y0}, {area.x0, area.y1}, {area.x1, area.y1}};
        drawSolidPolygonWOBorder(frame, 4, RGBAColor{0, 0, 0, a}, GL_TRIANGLE_STRIP);
        if (picture && picture_.width > 0 && picture_.height > 0) {
            // Fitted inside, aspect kept; the black above shows around it. Turned, the picture's
            // width runs down the screen.
            const float across = float(turned_ ? picture_.height : picture_.width);
            const float down = float(turned_ ? picture_.width : picture_.height);
            // The tighter side decides. A 640 by 360 picture in a 300 by 400 rectangle gets
            // min(0.469, 1.111), so 300 by 168.75 with 115.625 of black above and below; turned,
            // it gets min(0.833, 0.625), so 225 by 400.
            const float scale = std::min(rectangle_.w / across, rectangle_.h / down);
            const float w = across * scale;
            const float h = down * scale;
            const float x = rectangle_.x + (rectangle_.w - w) / 2;
            const float y = rectangle_.y + (rectangle_.h - h) / 2;
            area = GLQuad2D{x, y, x + w, y + h};
        }
    }
    // Strip order: top left, top right, bottom left, bottom right. Both tables of texture
    // coordinates below follow it and must change with it.
    const Vector corners[4] = {{area.x0, area.y0}, {area.x1, area.y0}, {area.x0, area.y1}, {area.x1, area.y1}};
    if (picture) {
        const float s = texture_->maxS;
        const float t = texture_->maxT;
        // Turned a quarter clockwise: the picture's left edge runs along the top of the window,
        // its top edge down the right.
        const Vector turned[4] = {{0, t}, {0, 0}, {s, t}, {s, 0}};
        const Vector straight[4] = {{0, 0}, {s, 0}, {0, t}, {s, t}};
        drawTexturedPolygon(corners, turned_ ? turned : straight, 4, GL_TRIANGLE_STRIP, texture_->glName, false);
    } else {
        drawSolidPolygonWOBorder(corners, 4, RGBAColor{0, 0, 0, a}, GL_TRIANGLE_STRIP);
    }
    YGLBatch::popColor();
}
