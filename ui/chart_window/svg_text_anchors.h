#pragma once

// SVG texts that any renderer puts where Qt put them.

#include <QByteArray>

namespace merivo::ui {

// Qt's SVG generator gives every text the left end Qt laid it out at, with
// Qt's font: a renderer with another font (or none of that name) draws the
// text from that end, shorter or longer, so a centred title ends up left of
// its centre and short of its box. Here every <text> element is anchored at
// its middle instead (text-anchor="middle", x moved by half the text's width
// in the font it names), and its font family gets the generic family as a
// fallback, so that any renderer centres it where Qt centred it.
QByteArray AnchorSvgTextsAtTheirMiddle(const QByteArray& svg);

}  // namespace merivo::ui
