// The end of a sock teleport: the candy comes out of its exit sock.
#include "game/GameSceneDelegate.h"
#include "game/elements/Candy.h"
#include "game/gadgets/SockExit.h"

void Candy::teleport(void* scene, YObject* object)
{
    Candy* candy = dynamic_cast<Candy*>(object);
    if (!candy)
        return;
    GameSceneDelegate* delegate = static_cast<GameSceneDelegate*>(scene);
    ConstraintedPoint* point = delegate ? delegate->getCandyMatPoint(candy->candyIndex) : nullptr;
    Sock* sock = candy->teleportSock;
    const float speed = candy->teleportSpeed;
    candy->teleportSock = nullptr;
    // A candy lost while it was in the sock (broken, eaten) has no point left to put out: the
    // teleport ends there, as it does without a sock.
    if (!sock || !point)
        return;
    placeOutOfSock(point, sock, speed);
    delegate->releaseRopeForTheCandy(candy->candyIndex, false);
    if (candy->rocket)
        carryRocketOutOfSock(candy->rocket, point, sock);
}
