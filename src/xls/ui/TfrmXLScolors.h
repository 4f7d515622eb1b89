#pragma once

#include "base/ui/SecondaryWindow.h"
#include "xls/XlsRowColours.h"

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace jov {

// The spreadsheet row colours: one palette colour per win status, chosen by dragging a
// swatch of the workbook palette onto a status, saved in the user's settings and, on
// request, copied to the quote grid's status colours.
class TfrmXLScolors : public SecondaryWindow
{
    Q_OBJECT
public:
    TfrmXLScolors(const QString& settingsPath, bool fixUndetermined, QWidget* parent = nullptr);

    // "Copy the above colors to the main screen": the main window sets its status styles
    // from these numbers (57: no colour) and saves and repaints its colours.
    std::function<void(const XlsRowColours&)> copyToMainScreen;

    const XlsRowColours& colours() const { return m_colours; }
    bool changed() const { return m_changed; }

    // What dropping a swatch on a status label does.
    void assign(XlsRowColours::Status status, int number);
    void save();
    void copyColours();

    QLabel* statusLabel(XlsRowColours::Status s) const { return m_labels[size_t(s)]; }
    QPushButton* btnSave() const { return m_btnSave; }

    static constexpr int kChangedColour = 4330493; // RGB(253,19,66)
    static constexpr int kSaveColour = 7710427;

protected:
    bool canClose(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showColours();
    void setSaveColour(int colour);
    // Asks whether to save changed colours and saves on Yes.
    void askToSave();

    QString m_settingsPath;
    XlsRowColours m_colours;
    bool m_changed = false;
    std::array<QLabel*, XlsRowColours::kCount> m_labels{};
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnExit = nullptr;
    QPushButton* m_btnCopy = nullptr;
};

} // namespace jov
