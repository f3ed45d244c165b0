#pragma once
// The portrait phone screen the screen tests lay their views out on.
constexpr int W = 640;
constexpr int H = 960;
