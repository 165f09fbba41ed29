// The confirmation dialog of the system menu and of the load and save screens: a box behind
// the question and the answers "はい" and "いいえ" one above the other (yesNoRects).
#pragma once

void DrawConfirmBox();                              // the box, placed by the dialog text origin of slotListLayout
void DrawConfirmAnswers(int yesId, int noId);       // the hovered answer pulses, the other is white; no shadow
void HitTestConfirmAnswers(int yesId, int noId);    // "はい" then "いいえ"; a hit overwrites hoverId
