// Landscape pieces, monsters and effects shared by the event pictures and backgrounds.
#pragma once
#include "raster.h"

// The game's palette.
namespace pal {
const RGBA NIGHT = Hex(0x1d2240), DUSK = Hex(0x3a3f73), TEAL = Hex(0x2f8f8a), SKY = Hex(0x8fc3e0);
const RGBA CREAM = Hex(0xf6ecd6), GOLD = Hex(0xe8b04a), ROSE = Hex(0xd9707a), PLUM = Hex(0x6b3f6e);
const RGBA LEAF = Hex(0x5f9a4e), LEAF_DARK = Hex(0x35613a), STONE = Hex(0x8a8596), EARTH = Hex(0x9a7a58);
}  // namespace pal

enum TimeOfDay { MORNING, DAY, SUNSET, DUSK, NIGHT };

void SkyGradient(Canvas& c, TimeOfDay t, float horizon);
void Sun(Canvas& c, V2 p, float r, RGBA core, RGBA halo);
void Moon(Canvas& c, V2 p, float r);
void Stars(Canvas& c, uint32_t seed, int count, float maxY, float brightness = 1.0f);
void Clouds(Canvas& c, uint32_t seed, int count, float y0, float y1, RGBA light, RGBA shade, float size = 1.0f);
void MountainRange(Canvas& c, uint32_t seed, float baseY, float height, RGBA top, RGBA bottom, float roughness = 1.0f,
                   bool snow = false);
void Hill(Canvas& c, float baseY, float amp, float phase, RGBA top, RGBA bottom, float bottomY = 600);
void Tree(Canvas& c, V2 base, float h, RGBA leaf, uint32_t seed);
void PineTree(Canvas& c, V2 base, float h, RGBA leaf);
void GrassTufts(Canvas& c, uint32_t seed, int count, float y0, float y1, RGBA colour, float size = 1.0f);
void Flowers(Canvas& c, uint32_t seed, int count, float y0, float y1, RGBA colour, float size = 1.0f);
void House(Canvas& c, float x, float baseY, float w, float h, RGBA wall, RGBA roof, bool lit = false);
void Tower(Canvas& c, float x, float baseY, float w, float h, RGBA wall, RGBA roof, bool lit = false);
void StoneWall(Canvas& c, float y0, float y1, RGBA colour, uint32_t seed);
void Fence(Canvas& c, float y, float x0, float x1, RGBA wood);
void Dummy(Canvas& c, V2 base, float h);
void Campfire(Canvas& c, V2 base, float size);
void LanternString(Canvas& c, V2 a, V2 b, float sag, int count, bool lit);
void Fog(Canvas& c, float y0, float y1, RGBA colour, float strength);
void LightShafts(Canvas& c, V2 from, float spread, int count, RGBA colour, uint32_t seed);
void Glow(Canvas& c, V2 p, float r, RGBA colour, float strength = 1.0f);

// effects
void SlashArc(Canvas& c, V2 centre, float r, float a0, float a1, RGBA colour);
void Impact(Canvas& c, V2 p, float r, RGBA colour);
void Sparkles(Canvas& c, uint32_t seed, int count, V2 centre, float spread, float size, RGBA colour);
void Sparkle(Canvas& c, V2 p, float size, RGBA colour);
void MagicCircle(Canvas& c, V2 p, float rx, float ry, RGBA colour);
void Lightning(Canvas& c, V2 a, V2 b, uint32_t seed, RGBA colour);
void FireBurst(Canvas& c, V2 p, float size, uint32_t seed);
void Barrier(Canvas& c, V2 base, float rx, float ry, RGBA colour);
void Dust(Canvas& c, uint32_t seed, int count, V2 centre, float spread, float size, RGBA colour);
void Fireflies(Canvas& c, uint32_t seed, int count, float x0, float y0, float x1, float y1);
void DizzyStars(Canvas& c, V2 headTop, float r);
void Aura(Canvas& c, V2 centre, float w, float h, RGBA colour);
void SpeedLines(Canvas& c, V2 focus, uint32_t seed, RGBA colour, float inner);

// monsters
// A slime lifted by `lift` (in sizes) is caught mid-leap; a split one lies cut in two halves.
void Slime(Canvas& c, V2 base, float size, bool angry, float squash = 0.0f, bool split = false, float lift = 0.0f);
enum WolfPose { WOLF_RISE, WOLF_SNARL, WOLF_LUNGE };
void HornedWolf(Canvas& c, V2 base, float size, bool mirror, WolfPose pose);
// An awake golem's eyes glare towards `gaze` (-1..1, x to the right, y down): its heavy brow sinks
// over them as it looks down.
void Golem(Canvas& c, V2 base, float size, bool awake, float crumble, V2 gaze = {0, 0});
// DRAGON_FIRE breathes its own fire down to the floor; DRAGON_ROAR opens the jaws for fire drawn by the picture.
enum DragonMood { DRAGON_DORMANT, DRAGON_AWAKE, DRAGON_FIRE, DRAGON_CRACKED, DRAGON_STONE, DRAGON_ROAR };
void StoneDragon(Canvas& c, V2 base, float size, DragonMood mood);
void Bats(Canvas& c, uint32_t seed, int count, float x0, float y0, float x1, float y1);

// Colour grade for a time of day over a finished picture.
void GradeFor(Canvas& c, TimeOfDay t);
