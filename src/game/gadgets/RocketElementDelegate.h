#pragma once
// Told when a spent rocket has finished shrinking. The scene's rocket system implements it: it frees the
// object the rocket carried and stops the engine sound.
class Rocket;

class RocketElementDelegate {
public:
    virtual ~RocketElementDelegate() = default;
    virtual void exhausted(Rocket* rocket) = 0;
};
