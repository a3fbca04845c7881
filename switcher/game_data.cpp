// The two ClientZips.txt lists, held whole so the bytes written are exactly the ones below.
// The order is the client's own (case-insensitive), not byte order, and "ParticleTextrues" is
// the client's spelling; neither may be "corrected".
#include "switcher/game_data.h"

namespace switcher {

// One copy of the stock lines, so the extended list cannot drift from it.
#define SWITCHER_STOCK_LINES \
    "Aatrox.zip\r\n" \
    "Azir.zip\r\n" \
    "CharacterAnimations.zip\r\n" \
    "CharacterAnimations1.zip\r\n" \
    "CharacterAnimations2.zip\r\n" \
    "CharacterAnimations3.zip\r\n" \
    "CharacterAnimations4.zip\r\n" \
    "Characters.zip\r\n" \
    "CharacterSkins.zip\r\n" \
    "CharacterSkins1.zip\r\n" \
    "CharacterTextures.zip\r\n" \
    "CharacterTextures1.zip\r\n" \
    "CharacterTextures2.zip\r\n" \
    "CharacterTextures3.zip\r\n" \
    "CharacterTextures4.zip\r\n" \
    "CharacterTextures5.zip\r\n" \
    "CharacterTextures6.zip\r\n" \
    "CharacterTextures7.zip\r\n" \
    "CharacterTextures8.zip\r\n" \
    "Datas.zip\r\n" \
    "Datas1.zip\r\n" \
    "Datas2.zip\r\n" \
    "Datas3.zip\r\n" \
    "Jinx.zip\r\n" \
    "Loading.zip\r\n" \
    "Lucian.zip\r\n" \
    "Particles.zip\r\n" \
    "ParticleTextrues.zip\r\n" \
    "ParticleTextrues1.zip\r\n" \
    "ParticleTextrues2.zip\r\n" \
    "ParticleTextrues3.zip\r\n" \
    "Yasuo.zip\r\n"

extern const char kStockList[] = SWITCHER_STOCK_LINES;

extern const char kExtendedList[] =
    SWITCHER_STOCK_LINES
    "vosqenta.zip\r\n";

#undef SWITCHER_STOCK_LINES

// The file lengths the game folder must end up with; a slip in a name shows up here first.
static_assert(sizeof(kStockList) == 622 + 1, "stock list must be 622 bytes");
static_assert(sizeof(kExtendedList) == 636 + 1, "extended list must be 636 bytes");

}  // namespace switcher
