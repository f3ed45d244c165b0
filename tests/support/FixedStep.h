#pragma once
// The game's fixed step: one frame of the 60 Hz display it advances by.
constexpr float kStep = 1.0f / 60.0f;
