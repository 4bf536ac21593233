#pragma once

#include <QColor>
#include <vector>

#include "kit/controls/window.h"

namespace kit {

/// A run of a text, in UTF-16 units: [begin, end).
struct TextSpan {
    int begin = 0;
    int end = 0;

    bool operator==(const TextSpan&) const = default;
};

/// The spans of text as they fall on shown, the text as drawn: either text itself or text cut
/// to a start, an ellipsis ("…" or "...") and an end, as any "dotted" cuts it. A span in the
/// part cut out marks the ellipsis, so that a change out of view still shows. Sorted spans in;
/// sorted, merged spans out; none when shown is no such form of text.
std::vector<TextSpan> SpansOnShown(const QString& text, const QString& shown,
                                   const std::vector<TextSpan>& spans);

/// A text label: "align", "valign", "dotted" (ellipsis), "multiLines" and "tip" come from the
/// base; a label passes pointer presses on to its container. Spans of a single-line label's
/// text may be drawn in "colorMark" (SetMarkedText), cut by "dotted" as the text is.
class SStatic : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SStatic, SWindow, "text")

public:
    explicit SStatic(QWidget* parent = nullptr);

    /// Sets the text and the spans of it to draw in the mark colour (sorted, not overlapping).
    void SetMarkedText(const QString& text, std::vector<TextSpan> spans);
    /// A text set this way has no marks.
    void SetWindowText(const QString& text) override;
    const std::vector<TextSpan>& MarkedSpans() const { return m_marks; }
    const QColor& MarkColor() const { return m_markColor; }

protected:
    void OnPaintContent(QPainter& painter) override;

private:
    std::vector<TextSpan> m_marks;
    QColor m_markColor;
};

}  // namespace kit
