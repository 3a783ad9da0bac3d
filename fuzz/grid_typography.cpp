// Text placed on grid paper: the writing screen plans whatever the user types or pastes.
#include "fuzz_support.h"

#include "models/grid_typography.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes place a composing range; the rest is raw UTF-16 text.
    const QString text = fuzz::utf16Text(data + 2, size - 2);
    qsizetype start = -1, end = -1;
    if (data[0] != 0xff && !text.isEmpty()) {
        start = data[0] % (text.size() + 1);
        end = std::min<qsizetype>(text.size(), start + data[1]);
    }
    const GridLayout layout = planGridText(text, start, end);

    // The pieces cover the text in order, and every code unit knows its piece.
    FUZZ_CHECK(layout.pieceAt.size() == size_t(text.size()));
    QString joined;
    qsizetype at = 0;
    for (size_t i = 0; i < layout.pieces.size(); ++i) {
        const GridPiece& piece = layout.pieces[i];
        FUZZ_CHECK(piece.start == at);
        FUZZ_CHECK(piece.length == 1 || piece.length == 2);
        FUZZ_CHECK(piece.units == 0 || piece.units == 1 || piece.units == 2 || piece.units == 4);
        for (int k = 0; k < piece.length; ++k)
            FUZZ_CHECK(layout.pieceAt[size_t(at + k)] == int(i));
        joined += piece.text();
        at += piece.length;
    }
    FUZZ_CHECK(joined == text);
    (void)checkGridWriting(text);
    return 0;
}
