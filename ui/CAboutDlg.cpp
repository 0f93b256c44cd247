/*
 * Builds a modal box of fixed size and places its children by hand in dialog units, which are
 * taken from the dialog's font, rather than through a layout. The icon comes from a static
 * function, so it can be had without a dialog.
 */
#include "CAboutDlg.h"

#include "DialogUnits.h"
#include "VarnsightVersion.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

QIcon CAboutDlg::ApplicationIcon()
{
    // Resources linked in from a static library do not register themselves; without this the two
    // paths below would then find nothing.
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

    const DialogUnits units(font());
    setFixedSize(units.Size(235, 55));

    auto* icon = new QLabel(this);
    const QRect iconRect = units.Rect(11, 17, 21, 20);
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // At least 32 pixels each way, so that a small font's units cannot crop the icon.
    icon->setGeometry(iconRect.x(), iconRect.y(), std::max(32, iconRect.width()), std::max(32, iconRect.height()));

    auto* name = new QLabel(QStringLiteral("Varnsight Version " VARNSIGHT_VERSION), this);
    name->setGeometry(units.Rect(40, 10, 130, 8));

    auto* about = new QLabel(QStringLiteral("Finds suspicious play in Brood War replays"), this);
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    about->setGeometry(units.Rect(40, 25, 130, 20));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(units.Rect(178, 7, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
