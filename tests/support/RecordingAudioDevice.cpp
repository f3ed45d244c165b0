/*
 * Imitates an OpenAL device in memory: buffers and sources live in maps under numeric names, and
 * calls check their arguments, change that state and add a line to the log. Most source calls go
 * through withSource(), which takes the lock, ignores a closed device and raises an error for an
 * unknown name. Creating a buffer or a source opens the device by itself. The mutex is recursive
 * because such calls lock again inside open().
 */
#include "support/RecordingAudioDevice.h"

#include <cstdio>

namespace audio {

namespace {
// All numbers travel as doubles so that one %g format serves names, sizes and gains: 3 prints as
// "3" and 0.5 as "0.5". Arguments the format does not use are ignored.
std::string line(const char* format, double a, double b = 0, double c = 0, double d = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}
} // namespace

bool RecordingAudioDevice::open()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    opened_ = !openFails_;
    return opened_;
}

bool RecordingAudioDevice::isOpen()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return opened_;
}

// Called with the lock held. The two slots are emptied separately, error_ by takeError() and
// firstError_ by clearLog(): after an invalid name and then an invalid value, both still hold the
// invalid name.
void RecordingAudioDevice::raise(int32_t error)
{
    // OpenAL keeps the first error until it is taken.
    if (error_ == AUDIO_NO_ERROR)
        error_ = error;
    if (firstError_ == AUDIO_NO_ERROR)
        firstError_ = error;
}

// The change runs under the lock and only on a source that exists, so a rejected call leaves
// neither a state change nor a log line.
void RecordingAudioDevice::withSource(uint32_t source, const std::function<void(Source&)>& change)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!opened_)
        return;
    if (Source* s = find(source))
        change(*s);
}

RecordingAudioDevice::Source* RecordingAudioDevice::find(uint32_t source)
{
    auto it = sources_.find(source);
    if (it == sources_.end()) {
        raise(AUDIO_INVALID_NAME);
        return nullptr;
    }
    return &it->second;
}

uint32_t RecordingAudioDevice::genBuffer()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!open())
        return 0;
    // Buffers and sources draw on one counter, so no number names both: a first buffer gets 1 and
    // a source after it 2. Counting from 1 keeps 0 free to mean no buffer.
    uint32_t name = nextName_++;
    buffers_[name] = Buffer();
    record(line("genBuffer %g", name));
    return name;
}

void RecordingAudioDevice::deleteBuffer(uint32_t buffer)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!opened_ || buffer == 0)
        return;
    if (!buffers_.count(buffer)) {
        raise(AUDIO_INVALID_NAME);
        return;
    }
    // Sources that use the buffer are stopped and detached before it is erased, so none keeps a
    // name that is gone.
    for (auto& entry : sources_) {
        if (entry.second.buffer == buffer) {
            entry.second.state = SourceState::Stopped;
            entry.second.buffer = 0;
        }
    }
    buffers_.erase(buffer);
    record(line("deleteBuffer %g", buffer));
}

void RecordingAudioDevice::bufferData(uint32_t buffer, AudioFormat format, const void* data, uint32_t size,
                                      int32_t frequency)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!opened_)
        return;
    auto it = buffers_.find(buffer);
    if (it == buffers_.end()) {
        raise(AUDIO_INVALID_NAME);
        return;
    }
    // Empty data may come with a null pointer. The check stands before the first assignment, so a
    // refused call keeps the buffer's earlier contents.
    if (frequency <= 0 || (size > 0 && !data)) {
        raise(AUDIO_INVALID_VALUE);
        return;
    }
    Buffer& b = it->second;
    b.format = format;
    b.size = size;
    b.frequency = frequency;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so the caller may free its data after the call.
    b.bytes.assign(bytes, bytes + size);
    record(line("bufferData %g %g %g", buffer, size, frequency));
}

uint32_t RecordingAudioDevice::genSource()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!open())
        return 0;
    uint32_t name = nextName_++;
    sources_[name] = Source();
    record(line("genSource %g", name));
    return name;
}

void RecordingAudioDevice::setSourcePosition(uint32_t source, float x, float y, float z)
{
    // Position and reference distance are stored without a log line; tests read them through
    // source().
    withSource(source, [&](Source& s) {
        s.position[0] = x;
        s.position[1] = y;
        s.position[2] = z;
    });
}

void RecordingAudioDevice::setSourceReferenceDistance(uint32_t source, float distance)
{
    withSource(source, [&](Source& s) {
        s.referenceDistance = distance;
    });
}

void RecordingAudioDevice::setSourceBuffer(uint32_t source, uint32_t buffer)
{
    withSource(source, [&](Source& s) {
        // A missing buffer is reported before a busy source. Buffer 0 detaches the current one,
        // but that too needs a source that is neither playing nor paused.
        if (buffer != 0 && !buffers_.count(buffer))
            raise(AUDIO_INVALID_VALUE);
        else if (s.state == SourceState::Playing || s.state == SourceState::Paused)
            raise(AUDIO_INVALID_OPERATION);
        else {
            s.buffer = buffer;
            record(line("buffer %g %g", source, buffer));
        }
    });
}

void RecordingAudioDevice::setSourceLooping(uint32_t source, bool looping)
{
    withSource(source, [&](Source& s) {
        s.looping = looping;
        record(line("looping %g %g", source, looping ? 1 : 0));
    });
}

void RecordingAudioDevice::setSourceGain(uint32_t source, float gain)
{
    withSource(source, [&](Source& s) {
        s.gain = gain;
        record(line("gain %g %g", source, gain));
    });
}

void RecordingAudioDevice::playSource(uint32_t source)
{
    withSource(source, [&](Source& s) {
        // A source without data has nothing to play and stops at once, as in OpenAL.
        bool hasData = s.buffer != 0 && buffers_[s.buffer].size > 0;
        // The earlier state does not matter, so this also resumes a paused source. The call is
        // logged even when nothing plays.
        s.state = hasData ? SourceState::Playing : SourceState::Stopped;
        record(line("play %g", source));
    });
}

void RecordingAudioDevice::stopSource(uint32_t source)
{
    withSource(source, [&](Source& s) {
        s.state = SourceState::Stopped;
        record(line("stop %g", source));
    });
}

void RecordingAudioDevice::pauseSource(uint32_t source)
{
    withSource(source, [&](Source& s) {
        // Only a playing source becomes paused; an initial or stopped one keeps its state, though
        // the call is still logged.
        if (s.state == SourceState::Playing)
            s.state = SourceState::Paused;
        record(line("pause %g", source));
    });
}

SourceState RecordingAudioDevice::sourceState(uint32_t source)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!opened_)
        return SourceState::Initial;
    // An unknown name reads as Initial but also leaves an error pending.
    Source* s = find(source);
    return s ? s->state : SourceState::Initial;
}

int32_t RecordingAudioDevice::takeError()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    int32_t error = error_;
    // Emptying the slot lets the next error be kept.
    error_ = AUDIO_NO_ERROR;
    return error;
}

void RecordingAudioDevice::suspendContext()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!opened_)
        return;
    suspended_ = true;
    record("suspendContext");
}

void RecordingAudioDevice::resumeContext()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!opened_)
        return;
    suspended_ = false;
    record("resumeContext");
}

void RecordingAudioDevice::finish(uint32_t source)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The map is searched directly, not through find(), so an unknown name raises no error.
    // Nothing is logged either, since this stands for time passing and not for a call by the code
    // under test.
    auto it = sources_.find(source);
    if (it != sources_.end() && it->second.state == SourceState::Playing && !it->second.looping)
        it->second.state = SourceState::Stopped;
}

} // namespace audio
