#pragma once
// The way out of a sock at the end of a teleport, shared by the candy, the bomb and the axe: the
// object leaves along the sock's outward axis (up the screen at rotation 0) at the speed it kept.
class ConstraintedPoint;
class Rocket;
class Sock;

// Flashes the sock and puts the point 8 px out along its axis, moving outward at `speed` px/s:
// its previous position one 1/60 s step back, so the next step carries the speed on.
void placeOutOfSock(ConstraintedPoint* point, Sock* sock, float speed);
// A rocket carrying the object comes out with it, turned to leave along the sock's axis.
void carryRocketOutOfSock(Rocket* rocket, ConstraintedPoint* point, Sock* sock);
