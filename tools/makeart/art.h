// Every picture of the data folder, by kind.
#pragma once
#include "raster.h"

// Event pictures (800 x 600); the variants each CG has.
Canvas RenderCg(int cg, int variant);
int CgVariantCount(int cg);  // 0 for CGs without full pictures (CG 2)
int CgThumbVariant(int cg);  // variant shown in the gallery thumbnail
int CgPreviewVariant(int cg);  // variant shown in the replay preview

Canvas RenderTitleBackground();
Canvas RenderHubBackground(int index);  // 0: level 0 (800 x 600), 1..4: levels 1..4+ (870 x 580)
Canvas RenderCharacter(int character, int variant);  // 600 x 600

// Interface pictures.
Canvas RenderWarning();
Canvas RenderLogo();
Canvas RenderEffect();
Canvas RenderTitleLogo();
Canvas RenderTitleItem(int item);  // 0..6
Canvas RenderBarButton(int button);  // 0..5
Canvas RenderCloseButton(bool glow);
Canvas RenderBackButton();
Canvas RenderCommandIcon(int command);  // 1..10
Canvas RenderCommandGlow10();
Canvas RenderLevelMark(int level);  // 1..3
Canvas RenderHudFrame();
Canvas RenderDigit(int digit);
Canvas RenderPanel(bool open);
Canvas RenderGaugeFrame();
Canvas RenderGaugeBar();

// The drawing code's own checks on small canvases; 0 when all pass.
int RunSelfChecks();

// Widths of the title items' lettering, which the title's hover underlines match.
extern const int TITLE_ITEM_WIDTHS[7];
