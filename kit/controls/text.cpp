/*
 * Maps marked spans of a label's text onto the text as it is drawn, and paints a single-line label
 * with those spans in the mark colour. SetMarkedText stores the spans; OnPaintContent gets the
 * elided string from ShownText, maps the spans onto it with SpansOnShown, and draws one
 * QTextLayout line with a format range for each span, placed by the label's alignment. With no
 * marks, no valid mark colour, multiple lines or empty text, painting is left to the base.
 */
#include "kit/controls/text.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "kit/core/attr_value.h"

namespace kit {
namespace {

// Adds [begin, end) to spans, joined with the last span where they touch.
void AddSpan(std::vector<TextSpan>& spans, int begin, int end) {
    // An empty or inverted span adds nothing.
    if (begin >= end) {
        return;
    }
    // Touching or overlapping spans merge. Example: {0,3} followed by {3,5} becomes {0,5}; this
    // looks only at the last span, so input must come in order of begin.
    if (!spans.empty() && spans.back().end >= begin) {
        spans.back().end = std::max(spans.back().end, end);
        return;
    }
    spans.push_back({begin, end});
}

}  // namespace

std::vector<TextSpan> SpansOnShown(const QString& text, const QString& shown,
                                   const std::vector<TextSpan>& spans) {
    std::vector<TextSpan> out;
    // When nothing was cut, the spans are only clamped to the text's length.
    if (shown == text) {
        for (const TextSpan& span : spans) {
            AddSpan(out, std::clamp(span.begin, 0, int(text.size())),
                    std::clamp(span.end, 0, int(text.size())));
        }
        return out;
    }
    // shown is head + ellipsis + tail: the head is as long as the two agree at their starts at
    // most, and the tail what is left after the ellipsis; a name that holds an ellipsis itself
    // may need a shorter head.
    const int textSize = int(text.size());
    const int shownSize = int(shown.size());
    int agree = 0;
    // agree is the length of the common prefix. Example: text "abcdef" shown as "ab…ef" gives
    // agree 2.
    while (agree < shownSize && agree < textSize && shown[agree] == text[agree]) {
        ++agree;
    }
    static const QString kEllipses[] = {QString(QChar(0x2026)), QStringLiteral("...")};
    // Heads from agree down to 0 are tried with each ellipsis form; the first split where the
    // ellipsis sits after the head and the tail matches the end of text wins.
    for (int head = agree; head >= 0; --head) {
        for (const QString& ellipsis : kEllipses) {
            // Example: shown length 5, head 2 and the one-character "…" give tail 2; shown[2] is
            // the ellipsis and "ef" ends both strings.
            const int tail = shownSize - head - int(ellipsis.size());
            if (tail < 0 || head + tail > textSize ||
                QStringView(shown).mid(head, ellipsis.size()) != ellipsis ||
                QStringView(shown).right(tail) != QStringView(text).right(tail)) {
                continue;
            }
            const int tailStart = textSize - tail;  // where the tail begins in text
            // Example: tailStart = 6 - 2 = 4 and shift = 5 - 6 = -1, so text index 4 ('e') lands
            // at shown index 3.
            const int shift = shownSize - textSize;
            for (const TextSpan& span : spans) {
                AddSpan(out, std::max(span.begin, 0), std::min(span.end, head));
                // A span reaching into the removed part [head, tailStart) marks the ellipsis.
                // Example: span {1,5} gives {1,2}, then {2,3}, then {4,5} shifted to {3,4}, which
                // merge into {1,4}.
                if (span.begin < tailStart && span.end > head) {
                    AddSpan(out, head, head + int(ellipsis.size()));
                }
                AddSpan(out, std::max(span.begin, tailStart) + shift,
                        std::min(span.end, textSize) + shift);
            }
            return out;
        }
    }
    // No split fits: the shown string is not a cut of text, so nothing is marked.
    return out;
}

const SAttrTable<SStatic>& SStatic::AttrTable() {
    static const SAttrTable<SStatic> table{
        {"colorMark",
         [](SStatic& s, const QString& v) {
             // The label repaints only when the colour parsed.
             return ParseColor(v, s.m_markColor) && (s.update(), true);
         }},
    };
    return table;
}

SStatic::SStatic(QWidget* parent) : SWindow(parent) {}

void SStatic::SetMarkedText(const QString& text, std::vector<TextSpan> spans) {
    SWindow::SetWindowText(text);
    // Identical spans skip the repaint; a changed text is repainted by the base SetWindowText.
    if (spans != m_marks) {
        m_marks = std::move(spans);
        update();
    }
}

void SStatic::SetWindowText(const QString& text) {
    // Clears any marks, so that stale spans never apply to a new text.
    SetMarkedText(text, {});
}

void SStatic::OnPaintContent(QPainter& painter) {
    const QString text = GetWindowText();
    if (m_marks.empty() || !m_markColor.isValid() || m_multiLines || text.isEmpty()) {
        SWindow::OnPaintContent(painter);
        return;
    }
    const QRect rect = GetClientRect();
    painter.setFont(m_font);
    // ShownText elides to the client width with the label's font, the same width and font the base
    // OnPaintContent gives DrawText, so span indices match the drawn string.
    const QString shown = ShownText();
    QList<QTextLayout::FormatRange> formats;
    for (const TextSpan& span : SpansOnShown(text, shown, m_marks)) {
        QTextLayout::FormatRange range;
        range.start = span.begin;
        range.length = span.end - span.begin;
        range.format.setForeground(m_markColor);
        formats.push_back(range);
    }
    // One line laid out as the plain label draws it: the same font, alignment and vertical
    // centre; only the marked runs take another pen.
    QTextLayout layout(shown, m_font, painter.device());
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    // A very wide line keeps the text from wrapping; naturalTextWidth then gives the real width
    // used for alignment.
    line.setLineWidth(1e6);
    layout.endLayout();
    const qreal width = line.naturalTextWidth();
    qreal x = rect.left();
    if (m_align & Qt::AlignHCenter) {
        // Example: client width 100 and text width 40 centre the line at left + 30.
        x += (rect.width() - width) / 2;
    } else if (m_align & Qt::AlignRight) {
        x += rect.width() - width;
    }
    qreal y = rect.top();
    if (m_align & Qt::AlignVCenter) {
        y += (rect.height() - line.height()) / 2;
    } else if (m_align & Qt::AlignBottom) {
        y += rect.height() - line.height();
    }
    // This pen colours the unmarked runs; each format range overrides the foreground of its span.
    painter.setPen(CurrentTextColor());
    painter.save();
    // The unwrapped line can be wider than the client rectangle, so it is clipped; save and
    // restore keep the clip from affecting later painting such as the focus ring.
    painter.setClipRect(rect, Qt::IntersectClip);
    layout.draw(&painter, QPointF(x, y));
    painter.restore();
}

}  // namespace kit
