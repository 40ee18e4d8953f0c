#pragma once

#include <QDialog>
#include <QSize>
#include <optional>

#include "export/ExportEngine.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace platform {
class Dialogs;
}

namespace app {

// Asks where and how to export the show: the file name (".mp4"), the frame size, the frame
// rate, the quality and, for a show stepped by hand, how long each picture stays. Keeps its
// choices between uses.
class ExportVideoDialog : public QDialog {
    Q_OBJECT

public:
    struct Choice {
        QString Target;
        video::ExportOptions Options;
    };

    ExportVideoDialog(platform::Dialogs& dialogs, QSize screen, QWidget* parent = nullptr);

    // Shows the dialog with `suggested` as the file name unless the user chose one before;
    // nothing when cancelled. The seconds per picture can be chosen only for a manual show.
    std::optional<Choice> Ask(const QString& suggested, bool manualShow);
    // Enables the seconds per picture for a manual show.
    void SetManualShow(bool manualShow);

    QLineEdit* FileEdit() const { return m_file; }
    QComboBox* SizeBox() const { return m_size; }
    QComboBox* RateBox() const { return m_rate; }
    QComboBox* QualityBox() const { return m_quality; }
    QSpinBox* SecondsBox() const { return m_seconds; }
    // The options the controls show now, the file name with ".mp4" added when missing.
    Choice Current() const;

private:
    void Browse();

    platform::Dialogs& m_dialogs;
    QLineEdit* m_file;
    QComboBox* m_size;
    QComboBox* m_rate;
    QComboBox* m_quality;
    QSpinBox* m_seconds;
    bool m_fileChosen = false;
};

}  // namespace app
