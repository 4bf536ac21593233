#pragma once

#include <QHash>
#include <QMargins>
#include <QPixmap>
#include <QString>
#include <memory>

class QPainter;

namespace kit {

class SResProvider;
struct SXmlNode;

/// Indexes of the usual four states of an image list; a radio adds four checked states.
enum SkinState { kStateNormal = 0, kStateHover = 1, kStatePushed = 2, kStateDisabled = 3 };

/// Decodes a resource image. A PNG (every image of the kit's resources) is decoded by Qt's own
/// reader, named, so that the start does not load and ask every image-format plugin what the
/// bytes are; anything else is left to Qt to recognise.
bool LoadImageData(QPixmap& into, const QByteArray& bytes);

/// A skin turns one image into the look of a control in each of its states. The image is cut
/// into equal state images, stacked vertically or side by side; with margins each state image
/// is stretched as a frame that keeps its edges, otherwise it is scaled as a whole.
class SSkin {
public:
    virtual ~SSkin() = default;

    const QString& Name() const { return m_name; }
    /// "imglist", "imgframe" or "scrollbar": the tag it was declared with.
    const QString& Kind() const { return m_kind; }
    const QString& ImageKey() const { return m_imageKey; }
    int States() const { return m_states; }
    bool Vertical() const { return m_vertical; }
    const QMargins& Margins() const { return m_margins; }
    const QPixmap& Image() const { return m_image; }
    /// The same image drawn at twice the size ("NAME@2x" beside "NAME"), or a null pixmap.
    /// Painting on a device of more than one device pixel per pixel (a HiDPI screen, a grab
    /// at a higher ratio) uses it.
    const QPixmap& Image2x() const;
    /// The size of one state image: the natural size of a control drawn with this skin.
    QSize StateSize() const;
    /// Draws one state into rect; a state beyond the skin's count draws state 0.
    virtual void Draw(QPainter& painter, const QRect& rect, int state, qreal opacity = 1.0) const;

    /// Builds a skin from its declaration in "values:skin"; on failure returns nullptr and an
    /// error that names the skin.
    static std::unique_ptr<SSkin> FromXml(const SXmlNode& node, const SResProvider& res,
                                          QString* error);

protected:
    QRect StateRect(int state) const;
    void DrawSource(QPainter& painter, const QRect& target, const QRect& source) const;

    QString m_name;
    QString m_kind;
    QString m_imageKey;
    QPixmap m_image;
    // Decoded on first use: a screen of one device pixel per pixel never needs it, and the
    // start does not wait for it.
    QByteArray m_bytes2x;
    mutable QPixmap m_image2x;
    mutable bool m_decoded2x = false;
    int m_states = 1;
    bool m_vertical = true;
    QMargins m_margins;
};

/// The parts of a scroll bar image: a grid of 16 x 16 cells, nine columns by three rows. Row 0
/// holds the vertical thumb in its four states (columns 0-3), the vertical rail in four states
/// (columns 4-7) and the corner (column 8); row 1 the up arrow (0-3) and the down arrow (4-7);
/// row 2 the horizontal thumb (0-3) and rail (4-7). Thumb and rail stretch as frames with the
/// skin's margin; a thumb without gripper is drawn without grip lines.
class SSkinScrollbar : public SSkin {
public:
    enum Part { kThumb, kRail, kArrowUp, kArrowDown, kCorner, kThumbH, kRailH };
    static constexpr int kCell = 16;

    void DrawPart(QPainter& painter, const QRect& rect, Part part, int state) const;
    bool HasGripper() const { return m_hasGripper; }

private:
    friend class SSkin;
    bool m_hasGripper = false;
};

/// Every skin of the UI definition by name.
class SSkinPool {
public:
    /// Reads the skin declarations of one document (the root's children); stops at the first
    /// error.
    bool Load(const SXmlNode& root, const SResProvider& res, QString* error);
    const SSkin* Find(const QString& name) const;
    QStringList Names() const;
    void Clear() { m_skins.clear(); }

private:
    QHash<QString, std::shared_ptr<SSkin>> m_skins;
};

}  // namespace kit
