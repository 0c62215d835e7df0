#include "platform/qt/qtclipboard.h"

#include "platform/qt/qttext.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace pl::qt {

namespace {

// A copy of what the clipboard holds now, so that adding one format keeps the others.
QMimeData* CurrentCopy() {
    auto* copy = new QMimeData;
    if (const QMimeData* now = QApplication::clipboard()->mimeData())
        for (const QString& format : now->formats()) copy->setData(format, now->data(format));
    return copy;
}

}  // namespace

void QtClipboard::Empty() { QApplication::clipboard()->clear(); }

void QtClipboard::SetText(std::string_view ansi) {
    QMimeData* data = CurrentCopy();
    data->setText(ToQ(ansi));
    QApplication::clipboard()->setMimeData(data);
}

void QtClipboard::SetHtml(std::string_view ansiHtml, std::string_view htmlFormat) {
    QMimeData* data = CurrentCopy();
    data->setHtml(ToQ(ansiHtml));
    const QByteArray bytes(htmlFormat.data(), static_cast<qsizetype>(htmlFormat.size()));
    data->setData(QStringLiteral("HTML Format"), bytes);
    QApplication::clipboard()->setMimeData(data);
}

bool QtClipboard::GetText(std::string& ansi) const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) return false;
    ansi = FromQ(data->text());
    return true;
}

}  // namespace pl::qt
