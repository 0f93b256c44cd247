#include "CAboutDlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Pixels for dialog units of the dialog font: x * average char width / 4, y * char height / 8.
QSize DialogUnitsToPixels(const QFont& font, int x, int y)
{
    const QFontMetrics metrics(font);
    // The average width over the 52 letters, rounded.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int averageWidth = (letters / 26 + 1) / 2;
    const int height = metrics.height();
    return {x * averageWidth / 4, y * height / 8};
}

// A control's rectangle given in dialog units.
QRect DialogRect(const QFont& font, int x, int y, int cx, int cy)
{
    const QSize origin = DialogUnitsToPixels(font, x, y);
    const QSize size = DialogUnitsToPixels(font, cx, cy);
    return {origin.width(), origin.height(), size.width(), size.height()};
}

}  // namespace

QIcon CAboutDlg::ApplicationIcon()
{
    Q_INIT_RESOURCE(varnsight);
    QIcon icon;
    icon.addFile(QStringLiteral(":/varnsight/app-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/varnsight/app-16.png"), QSize(16, 16));
    return icon;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("About Varnsight"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    const QFont dialogFont = font();
    setFixedSize(DialogUnitsToPixels(dialogFont, 235, 55));

    auto* icon = new QLabel(this);
    const QRect iconRect = DialogRect(dialogFont, 11, 17, 21, 20);
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    icon->setGeometry(iconRect.x(), iconRect.y(), std::max(32, iconRect.width()), std::max(32, iconRect.height()));

    auto* name = new QLabel(QStringLiteral("Varnsight Version 1.02"), this);
    name->setGeometry(DialogRect(dialogFont, 40, 10, 130, 8));

    auto* about = new QLabel(QStringLiteral("Finds suspicious play in Brood War replays"), this);
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    about->setGeometry(DialogRect(dialogFont, 40, 25, 130, 20));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(DialogRect(dialogFont, 178, 7, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
