/*
 * Joins the glyph art in code order, 00h to FFh, and packs it into the 4096 bytes of FontTable.
 */
#include "font/font_table.h"

static constexpr GlyphArt Art[GlyphCount] = {
#include "font/glyphs_00_1f.inc"
#include "font/glyphs_20_3f.inc"
#include "font/glyphs_40_5f.inc"
#include "font/glyphs_60_7f.inc"
#include "font/glyphs_80_9f.inc"
#include "font/glyphs_a0_af.inc"
#include "font/glyphs_b0_df.inc"
#include "font/glyphs_e0_ff.inc"
};

extern const GlyphTable FontTable = PackGlyphs(Art);
