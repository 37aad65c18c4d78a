/*
 * Clears and fills the desktop clipboard through Qt, running each operation synchronously on the
 * main queue so that callers on other threads get the finished result.
 */
#include "Application/Actions/ClipboardPasteboard.h"

#include "Platform/Dispatch/MainQueue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vestril::app {

void ClipboardPasteboard::clearContents() {
    platform::MainQueue::shared().sync([] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
        }
    });
}

bool ClipboardPasteboard::setData(const std::string& data, std::string_view type) {
    // Capturing the arguments by reference is sound because the call waits for the block. False
    // means that there is no clipboard.
    return platform::MainQueue::shared().sync([&]() -> bool {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard == nullptr) {
            return false;
        }
        auto* mimeData = new QMimeData();
        const QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
        // Plain text is decoded from UTF-8 and stored as text; other types keep their bytes
        // unchanged under the type's own name.
        if (type == pasteboardTypeString) {
            mimeData->setText(QString::fromUtf8(bytes));
        } else {
            mimeData->setData(QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size())), bytes);
        }
        // The clipboard takes ownership.
        clipboard->setMimeData(mimeData);
        return true;
    });
}

} // namespace vestril::app
