#include "DialogStatus.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "DialogUnits.h"
#include "PathText.h"

namespace {

QLabel* CaptionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    return label;
}

}  // namespace

// A title and a close box, which cancels like the button; no minimise or
// maximise box: the dialog comes and goes with its main window. A tool
// window, because some window managers offer minimise on every dialog
// whatever the dialog asks for.
DialogStatus::DialogStatus(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QString::number(kDialogStatusId));
    setWindowTitle(QStringLiteral("Varnsight Status"));
    setWindowModality(Qt::WindowModal);

    const DialogUnits units(font());
    CaptionLabel(QStringLiteral("Status"), this)->setGeometry(units.Rect(12, 7, 312, 11));
    statusText = new QLabel(this);
    statusText->setObjectName(QString::number(kStatusTextId));
    statusText->setAlignment(Qt::AlignCenter);
    statusText->setGeometry(units.Rect(12, 24, 312, 12));
    CaptionLabel(QStringLiteral("Progress"), this)->setGeometry(units.Rect(12, 42, 312, 11));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QString::number(kProgressBarId));
    progressBar->setTextVisible(false);
    progressBar->setRange(0, rangeMax);
    progressBar->setValue(0);
    progressBar->setGeometry(units.Rect(12, 54, 312, 24));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QString::number(kCancelButtonId));
    cancelButton->setGeometry(units.Rect(140, 84, 55, 15));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &DialogStatus::reject);
    setFixedSize(units.Size(335, 106));

    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void DialogStatus::Show()
{
    cancelButton->setEnabled(true);
    // Minimised with its main window last time, it must not come back minimised
    // and take the main window down with it.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    Q_EMIT shown();
}

void DialogStatus::Hide()
{
    hide();
    Q_EMIT hidden();
}

void DialogStatus::SetStatusText(const std::string& text)
{
    statusLine = text;
    ShowStatusLine();
    // Painted now rather than when the event loop gets round to it, so that a
    // quick run still shows every file it checks.
    if (isVisible())
        statusText->repaint();
    Q_EMIT statusTextSet(PathText(statusLine));
}

void DialogStatus::SetProgressRange(int count)
{
    rangeMax = std::max(count, 0);
    // An empty range shows an empty bar; Qt would animate a 0-0 range as busy.
    progressBar->setRange(0, std::max(rangeMax, 1));
    position = std::clamp(position, 0, rangeMax);
    progressBar->setValue(position);
    Q_EMIT progressRangeSet(count);
}

void DialogStatus::SetProgressPos(int pos)
{
    position = std::clamp(pos, 0, rangeMax);
    progressBar->setValue(position);
    if (isVisible())
        progressBar->repaint();
    Q_EMIT progressPosSet(pos);
}

void DialogStatus::reject()
{
    if (!isVisible() || !cancelButton->isEnabled())
        return;
    cancelButton->setEnabled(false);
    Q_EMIT cancelRequested();
}

void DialogStatus::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

void DialogStatus::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ShowStatusLine();
}

void DialogStatus::ShowStatusLine()
{
    // The status line holds paths; a long one loses its middle rather than
    // both ends, so the folder and the file name stay readable.
    const QString full = PathText(statusLine);
    statusText->setText(statusText->fontMetrics().elidedText(full, Qt::ElideMiddle, statusText->width()));
    statusText->setToolTip(full);
}

StatusBridge::StatusBridge(DialogStatus& statusDialog, WindowThreadCalls& windowCalls)
    : dialog(&statusDialog), calls(&windowCalls)
{
}

void StatusBridge::Show()
{
    calls->Run([target = dialog] { target->Show(); });
}

void StatusBridge::Hide()
{
    calls->Run([target = dialog] { target->Hide(); });
}

void StatusBridge::SetStatusText(const std::string& text)
{
    calls->Run([target = dialog, &text] { target->SetStatusText(text); });
}

void StatusBridge::SetProgressRange(int count)
{
    calls->Run([target = dialog, count] { target->SetProgressRange(count); });
}

void StatusBridge::SetProgressPos(int pos)
{
    calls->Run([target = dialog, pos] { target->SetProgressPos(pos); });
}
