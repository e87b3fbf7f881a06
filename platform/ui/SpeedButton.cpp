#include "ui/SpeedButton.h"

#include <algorithm>

#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/FontProperty.h"

namespace ui {

SpeedButton::SpeedButton(QWidget* parent) : Control<QToolButton>(parent) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
    QObject::connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

std::string SpeedButton::Caption() const { return S(text()); }

void SpeedButton::SetCaption(const std::string& c) { setText(Q(c)); }

void SpeedButton::SetGlyph(const std::string& file) {
    QPixmap pm(Q(file));
    if (pm.isNull()) return;
    setIcon(QIcon(pm));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

int SpeedButton::glyphSide() const {
    // The glyph above the caption shrinks so that both fit the button's height.
    return std::clamp(height() - fontMetrics().height() - 1, 8, 16);
}

void SpeedButton::paintEvent(QPaintEvent* e) {
    if (icon().isNull() || toolButtonStyle() != Qt::ToolButtonTextUnderIcon) {
        Control<QToolButton>::paintEvent(e);
        return;
    }
    // The style draws the button's frame (raised under the mouse, sunken when down); glyph
    // and caption are laid out here as one block centred in the button, so that a caption
    // under a glyph is not cut off in a low tool bar button.
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    const int side = glyphSide();
    const int line = fontMetrics().height();
    const int top = std::max(0, (height() - side - line) / 2);
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : underMouse() ? QIcon::Active : QIcon::Normal;
    p.drawPixmap((width() - side) / 2, top, icon().pixmap(QSize(side, side), devicePixelRatio(), mode));
    const QRect textRect(0, top + side, width(), line);
    style()->drawItemText(&p, textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(), isEnabled(),
                          text(), QPalette::ButtonText);
}

bool SpeedButton::Flat() const { return autoRaise(); }

void SpeedButton::SetFlat(bool f) { setAutoRaise(f); }

bool SpeedButton::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Flat")
        SetFlat(v.toBool());
    else if (name == "Glyph")
        SetGlyph(S(v.toString()));
    // A speed button keeps the size it is given, also in a tool bar's row.
    else if (name == "Width")
        setFixedWidth(v.toInt());
    else if (name == "Height")
        setFixedHeight(v.toInt());
    else if (name == "Layout" || name == "NumGlyphs") {
        // Glyph above the caption is the only layout.
    } else if (FontProperty(this, name, v)) {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
