// The three characters as flat-shaded vector figures, posed and with expressions.
#pragma once
#include "raster.h"

enum CharId { NERISA, MEG, INSTRUCTOR };

enum Expr {
    EXPR_NEUTRAL,
    EXPR_SMILE,
    EXPR_LAUGH,      // eyes closed in arcs, open mouth
    EXPR_SURPRISED,
    EXPR_DETERMINED,
    EXPR_SAD,
    EXPR_OUCH,       // > < eyes, wavy mouth
    EXPR_CONTENT,    // eyes closed calmly, small smile
    EXPR_PUZZLED,
    EXPR_TIRED,
    EXPR_STERN,
    EXPR_AMAZED,     // big sparkling eyes, open smile
};

enum Item {
    ITEM_NONE,
    ITEM_WOODSWORD,
    ITEM_SWORD,
    ITEM_GLOWSWORD,
    ITEM_STAFF,
    ITEM_LANTERN,
    ITEM_BOOK,
    ITEM_CUP,
    ITEM_MAP,
    ITEM_SWEET,
    ITEM_EMBLEM,
    ITEM_CHARM,
    ITEM_BASKET,
    ITEM_OAR,
    ITEM_FLASK,
    ITEM_OLDSWORD,  // a sword in its scabbard, waves carved along it; the fist holds the scabbard below the guard
    ITEM_CUP_COOL,  // a cup gone cool, or of cold water: no steam
};

// LEGS_SIT: on a seat at knee height (bench, rock, log, boat thwart); LEGS_SIT_FLOOR: on the ground,
// knees up; LEGS_KNEEL: the left knee down, its shin behind; the right thigh level, the foot planted
// below the knee; LEGS_KNEEL_BOTH: both knees down,
// sitting back on the heels. Seen from the front the thighs come towards the viewer, so the lap is
// short and the knees sit in front of it; the skirt or coat drapes over the lap.
enum Legs { LEGS_STAND, LEGS_WIDE, LEGS_WALK, LEGS_SIT, LEGS_KNEEL, LEGS_SIT_FLOOR, LEGS_KNEEL_BOTH };
// How much lower sitting or kneeling puts the body (head units); `back`: seen from behind.
float BodyDrop(Legs legs, bool back = false);

// How a hand is drawn. GRIP_AUTO: a fist round a held item, or round the grip of the other hand's
// sword when it reaches for it; an open hand raised above the shoulders; otherwise relaxed.
// GRIP_PALM: a hand held out palm up, fingers straight and together, the thumb apart (reaching,
// offering, receiving).
// Two figures side by side join hands with HoldHand (below): one hand takes GRIP_HOLD and is drawn
// first, its palm behind the other's; the other takes GRIP_HOLD_OVER and is drawn last, its fingers
// round the first hand, whose fingertips come round over its back. (Linked little fingers are two
// or three pixels at a figure's size: a picture shows them as hands joined.)
// GRIP_PLANT: a hand planted palm down on the ground (or a seat) at its hand position, the fingers
// pointing away from the body, the forearm coming down onto it (propped up sitting on the ground).
// GRIP_POINT: the index finger straight on along the forearm, the other fingers curled under the
// thumb (PointAt, below, lays the arm out towards what it points at).
enum Grip { GRIP_AUTO, GRIP_RELAXED, GRIP_OPEN, GRIP_FIST, GRIP_PALM, GRIP_HOLD, GRIP_HOLD_OVER, GRIP_PLANT, GRIP_POINT };

// An arm reaches for its hand position; the elbow bends outwards.
struct Arm {
    V2 hand{0.58f, -3.05f};  // hand position in head units from the feet (x to the right, y up negative)
    Item item = ITEM_NONE;
    float itemAngle = 0;  // direction of a held item, degrees clockwise from straight up (a flask: towards its neck)
    Grip grip = GRIP_AUTO;
    CharId partner = NERISA;  // whose hand a holding hand holds: its fingers show round this one
};

struct Pose {
    Arm left, right;  // as the viewer sees them: left = screen left
    Pose() { left.hand = {-0.58f, -3.05f}; }
    Legs legs = LEGS_STAND;
    // Seen from behind: the back of the head and hair and of every garment; cape, cloak and pack
    // cover the back. Sitting (LEGS_SIT, LEGS_SIT_FLOOR) it rests on a seat just below the hips, its
    // legs out of sight beyond it (a roof ridge, the end of a jetty). A prop held before the body is
    // hidden where the body covers it; one held up or at the side stays in view.
    bool back = false;
    bool cloak = false;
    bool pack = false;  // a travel pack on the back: its sides show past the shoulders, straps in front
    bool blush = false, sweat = false, tears = false, crossed = false;
    float lean = 0;   // degrees, the whole figure about the feet
    // Gaze and head, all 0 by default; LookAt (below) sets them towards a picture point. Left and
    // right are the figure's own: a mirrored figure looks and turns the other way in the picture.
    float look = 0;      // -1..1 eyes to the left/right
    float lookUp = 0;    // -1..1 eyes down/up
    float headTurn = 0;  // -1..1 the face turned a little to the left/right (1: about 20 degrees)
    float headTilt = 0;  // degrees the head tips sideways about the neck, clockwise in the picture
    // The head tipped forward: 0..1, 1 bowed deep (the face lower and shorter under the fringe, the
    // eyes cast down); below 0 down to -0.5 the chin lifts (looking up at someone).
    float bow = 0;
    // Off the ground (a jump), head units: the figure rises, its knees bend and its feet tuck up a
    // little, and a soft shadow stays on the ground at `feet`. For standing legs.
    float lift = 0;
    bool slimed = false;
    bool sheathed = false;  // a sword in its scabbard at the left hip (the instructor always wears his)
    float kneeTurn = 0;  // sitting or kneeling: the knees turned towards the viewer's right (+) or left (-), head units
};

// Poses that the scenes share.
Pose PoseIdle();
Pose PoseWave(bool rightHand = true);
Pose PoseCheer();
Pose PoseSwordReady(Item sword = ITEM_WOODSWORD);
Pose PoseSwordSwing(Item sword = ITEM_WOODSWORD);
Pose PoseSwordRaised(Item sword = ITEM_SWORD);
Pose PoseArmsCrossed();
Pose PoseCast(Item staff = ITEM_STAFF);
Pose PoseHold(Item item);  // an item held before the chest with both hands

// The hand of `pose` on the side of the figure beside it (partnerSide -1: that figure stands to the
// left in the picture, 1: to the right) reaches the picture point `meet`, where the two hands join;
// feet, height and mirror as the figure is drawn. Call it for both figures with the same point: the
// figure drawn first takes GRIP_HOLD, the one drawn last GRIP_HOLD_OVER.
void HoldHand(Pose& pose, V2 feet, float height, bool mirror, float partnerSide, V2 meet, CharId partner, Grip grip);

// Eyes and head towards the picture point `target` (another figure's face, a thing in the hands or
// on the ground): sets look, lookUp, headTurn and bow; feet, height and mirror as the figure is drawn.
void LookAt(Pose& pose, V2 feet, float height, bool mirror, V2 target);
// The held item of the right (or left) arm points from the hand at the picture point `target`:
// sets its itemAngle, allowing for lean, lift and mirror. Call it after the hand is placed.
void AimItem(Pose& pose, bool rightArm, V2 feet, float height, bool mirror, V2 target);
// The right (or left) arm reaches out towards the picture point `target`, nearly straight, and its
// index finger points at it (GRIP_POINT). `reach` below 1 keeps the arm more bent.
void PointAt(Pose& pose, bool rightArm, V2 feet, float height, bool mirror, V2 target, float reach = 1.0f);

// Draws the figure standing on `feet`; `height` is the pixel height of the standing figure.
void DrawFigure(Canvas& c, CharId who, V2 feet, float height, const Pose& pose, Expr expr, bool mirror = false);
