// Dialog layouts are given in dialog units of the dialog's font: a horizontal
// unit is a quarter of the average character width, a vertical one an eighth of
// the character height.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        // Average over the 52 letters, rounded.
        const int letters =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        averageWidth = (letters / 26 + 1) / 2;
        height = metrics.height();
    }

    int X(int units) const { return units * averageWidth / 4; }
    int Y(int units) const { return units * height / 8; }
    QSize Size(int cx, int cy) const { return QSize(X(cx), Y(cy)); }
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }

private:
    int averageWidth = 0;
    int height = 0;
};
