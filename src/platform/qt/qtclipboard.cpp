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

QtClipboard::QtClipboard()
    : m_changed(QObject::connect(QApplication::clipboard(), &QClipboard::changed,
                                 [this](QClipboard::Mode mode) {
                                     if (mode == QClipboard::Clipboard) Changed();
                                 })) {}

QtClipboard::~QtClipboard() { QObject::disconnect(m_changed); }

// Emptied, the clipboard stays the program's, as an emptied clipboard is its emptier's: a
// cleared one would tell the window system it has no owner, and that news arrives later.
void QtClipboard::Empty() { Put(new QMimeData); }

void QtClipboard::SetText(std::string_view ansi) {
    QMimeData* data = CurrentCopy();
    data->setText(ToQ(ansi));
    Put(data);
}

void QtClipboard::SetHtml(std::string_view ansiHtml, std::string_view htmlFormat) {
    QMimeData* data = CurrentCopy();
    data->setHtml(ToQ(ansiHtml));
    const QByteArray bytes(htmlFormat.data(), static_cast<qsizetype>(htmlFormat.size()));
    data->setData(QStringLiteral("HTML Format"), bytes);
    Put(data);
}

void QtClipboard::Put(QMimeData* data) {
    m_writing = true;
    QApplication::clipboard()->setMimeData(data);
    m_writing = false;
    m_ours = true;
}

void QtClipboard::Changed() {
    if (m_writing || !m_ours || QApplication::clipboard()->ownsClipboard()) return;
    m_ours = false;
    ClipboardTakenByAnother();
}

bool QtClipboard::GetText(std::string& ansi) const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) return false;
    ansi = FromQ(data->text());
    return true;
}

// Through the program's one converter of outside text, which says where it could not hold a
// character.
bool QtClipboard::GetTextMarked(std::string& ansi, std::vector<u32>& unmapped) const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) return false;
    const QByteArray utf8 = data->text().toUtf8();
    Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), ansi,
               unmapped);
    return true;
}

}  // namespace pl::qt
