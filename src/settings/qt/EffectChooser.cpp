/*
 * A dialog for choosing the show's effect set: one checkable row per effect, a preset box, and a
 * panel that plays a preview of the highlighted effect. The chosen set is kept in m_effectSet as
 * decimal row numbers. StoreTicks writes it on OK and BeginEdit rebuilds the ticks from it on each
 * Open, so Cancel leaves the set unchanged. m_loadingTicks marks tick changes made by code, so
 * that only ticks the user toggles switch the preset box to None. Previews take their effect from
 * m_previewEffects at the highlighted row and play it on the panel from empty to the sample
 * picture and back.
 */
#include "settings/qt/EffectChooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>
#include <string>

#include "platform/Dialogs.h"
#include "settings/ShowSettings.h"
#include "transitions/EffectTable.h"
#include "transitions/qt/QtControl.h"

// The sample picture lives in this static library's resources, which the linker drops
// unless something names them.
static void InitSettingsResources() {
    // Q_INIT_RESOURCE must be used outside any namespace, which is why this helper sits before the
    // settings namespace. The constructor calls it before the sample pixmap is loaded.
    Q_INIT_RESOURCE(SettingsResources);
}

namespace settings {

namespace {

constexpr int kPanelWidth = 209;
constexpr int kPanelHeight = 161;

// The panel the previews play on: the window colour, a lowered bevel and its caption.
class PreviewArea final : public QFrame {
public:
    explicit PreviewArea(QWidget* parent) : QFrame(parent) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        setFixedSize(kPanelWidth, kPanelHeight);
        setCursor(Qt::PointingHandCursor);
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }

    std::function<void()> OnClick;

protected:
    // The frame paints its bevel first and the caption goes on top. The sample label, a child of
    // the panel, covers the caption whenever it is shown.
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(contentsRect(), Qt::AlignCenter, "Click here to preview");
    }
    // Only a left-button press counts, and only when OnClick has been set.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && OnClick) OnClick();
    }
};

// The row an effect-set line names, or -1 for a line that names none.
int RowOfLine(const std::string& line) {
    const std::optional<int> row = ParseWholeNumber(line);
    return row && *row >= 0 && *row < EffectChooser::kRowCount ? *row : -1;
}

}  // namespace

EffectChooser::EffectChooser(platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setWindowTitle("Select effects");
    InitSettingsResources();

    transitions::RegisterAllEffectClasses();
    // One table serves both the row captions and the preview effects, so row r is caption table[r]
    // and effect r. The table must therefore hold at least kRowCount entries.
    const std::vector<transitions::StoredEffect> table = transitions::ChooserEffectTable();
    transitions::LoadEffectList(m_previewEffects, table);

    auto* group = new QGroupBox("Transition effects", this);
    auto* groupLayout = new QVBoxLayout(group);
    m_list = new QListWidget(group);
    m_list->setObjectName("effectList");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int row = 0; row < kRowCount; ++row) {
        auto* item =
            new QListWidgetItem(QString::fromStdString(table[size_t(row)].Caption), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Every row in sight, no scrolling.
    m_list->setMinimumHeight(m_list->sizeHintForRow(0) * kRowCount + 2 * m_list->frameWidth() + 4);
    groupLayout->addWidget(m_list);
    // itemChanged also fires for tick changes made by code. m_loadingTicks filters those out, so
    // the preset box shows None only after a tick the user toggles.
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        if (!m_loadingTicks) ShowPreset(Preset::None);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { PlayPreview(); });

    auto* presetLabel = new QLabel("Presets:", this);
    QFont bold = presetLabel->font();
    bold.setBold(true);
    presetLabel->setFont(bold);
    m_presetBox = new QComboBox(this);
    m_presetBox->setObjectName("presetBox");
    m_presetBox->addItems({"Standart set", "Select all", "Another set"});
    // activated fires only on the user's choice, not on setCurrentIndex, so ShowPreset never
    // reapplies a preset.
    connect(m_presetBox, &QComboBox::activated, this,
            [this](int index) { ApplyPreset(Preset(index)); });

    auto* panel = new PreviewArea(this);
    panel->OnClick = [this] { PlayPreview(); };
    m_panel = panel;
    // Sized to the panel's contents, inside the 1-pixel bevel. It stays hidden except during a
    // preview.
    m_sample = new QLabel(m_panel);
    m_sample->setPixmap(QPixmap(":/settings/preview-sample.jpg"));
    m_sample->setScaledContents(true);
    m_sample->setGeometry(m_panel->contentsRect());
    m_sample->hide();
    m_panelControl = std::make_unique<transitions::QtControl>(*m_panel);
    m_panelControl->OnFrame = [this](const raster::Bitmap& canvas, const core::Rect& area) {
        if (OnPreviewFrame) OnPreviewFrame(canvas, area);
    };

    auto* clear = new QPushButton("Clear", this);
    clear->setObjectName("clearButton");
    // Keeps Enter for the default OK button rather than Clear.
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, [this] { ClearTicks(); });
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancelButton");
    // The ticks are stored before accept. Cancel only rejects, so m_effectSet keeps its earlier
    // rows.
    connect(ok, &QPushButton::clicked, this, [this] {
        StoreTicks();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(presetLabel);
    side->addWidget(m_presetBox);
    side->addSpacing(8);
    side->addWidget(m_panel);
    side->addStretch(1);
    side->addWidget(clear, 0, Qt::AlignLeft);
    auto* top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    // The program starts with the standard set.
    TickStandardSet();
    StoreTicks();
}

EffectChooser::~EffectChooser() = default;

bool EffectChooser::Open() {
    // Ticks are rebuilt from the stored set on each Open, which drops anything left over from a
    // cancelled edit.
    BeginEdit();
    return exec() == QDialog::Accepted;
}

void EffectChooser::BeginEdit() {
    m_loadingTicks = true;
    SetAllTicks(false);
    for (const std::string& line : m_effectSet)
        if (const int row = RowOfLine(line); row >= 0)
            m_list->item(row)->setCheckState(Qt::Checked);
    m_loadingTicks = false;
    // The box shows the standard preset whichever rows were ticked from the stored set.
    ShowPreset(Preset::Standard);
}

// Applies, shows and stores the standard set without opening the dialog.
void EffectChooser::ResetToStandardSet() {
    ApplyPreset(Preset::Standard);
    ShowPreset(Preset::Standard);
    StoreTicks();
}

void EffectChooser::ChoosePreset(Preset preset) {
    ShowPreset(preset);
    ApplyPreset(preset);
}

// Guarded, so clearing leaves the preset box as it was.
void EffectChooser::ClearTicks() {
    m_loadingTicks = true;
    SetAllTicks(false);
    m_loadingTicks = false;
}

// Ticked rows 0, 3 and 5 give {"0", "3", "5"}, in ascending order.
void EffectChooser::StoreTicks() {
    m_effectSet.clear();
    for (int row = 0; row < kRowCount; ++row)
        if (Ticked(row)) m_effectSet.push_back(std::to_string(row));
}

// With no highlighted row it informs the user. A row with no effect, or a preview already running,
// does nothing. m_previewing keeps a second preview from starting while one plays.
void EffectChooser::PlayPreview() {
    const int row = HighlightedRow();
    if (row < 0) {
        m_dialogs.Inform(this, "Please, select transition.");
        return;
    }
    transitions::TransitionEffect* effect = m_previewEffects.Transitions(row);
    if (!effect || m_previewing) return;
    m_previewing = true;
    const core::Rect area = m_panelControl->ClientRect();
    try {
        // Once from the empty panel to the sample, then back.
        bool cut = false;
        if (effect->Prepare(*m_panelControl, area)) {
            m_sample->show();
            effect->Execute();
            // An aborted first half sets cut, which skips the return half.
            cut = effect->Aborted();
        }
        // Unprepare runs after each half, even when Prepare failed.
        effect->Unprepare();
        // Escape ends the whole preview, not just its first half.
        if (!cut && effect->Prepare(*m_panelControl, area)) {
            // Hiding the sample before Execute makes the second half play back to the empty panel.
            m_sample->hide();
            effect->Execute();
        }
        effect->Unprepare();
    } catch (const std::exception& e) {
        effect->Unprepare();
        m_dialogs.Inform(this, QString::fromStdString(e.what()));
    }
    // Reached on every path, so the sample is hidden and the guard is cleared even after an
    // exception.
    m_sample->hide();
    m_previewing = false;
}

bool EffectChooser::Ticked(int row) const {
    return m_list->item(row)->checkState() == Qt::Checked;
}

void EffectChooser::SetTicked(int row, bool ticked) {
    m_list->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Answers the selected row, not a ticked one. The list allows a single selection only.
int EffectChooser::HighlightedRow() const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.front());
}

void EffectChooser::Highlight(int row) {
    if (row < 0) {
        m_list->clearSelection();
        return;
    }
    // Selects only this row and makes it current.
    m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

EffectChooser::Preset EffectChooser::ShownPreset() const {
    return Preset(m_presetBox->currentIndex());
}

// The standard preset ticks the standard set and All ticks every row. Any other preset leaves
// every row clear.
void EffectChooser::ApplyPreset(Preset preset) {
    m_loadingTicks = true;
    SetAllTicks(false);
    if (preset == Preset::Standard) TickStandardSet();
    if (preset == Preset::All) SetAllTicks(true);
    m_loadingTicks = false;
}

void EffectChooser::SetAllTicks(bool ticked) {
    for (int row = 0; row < kRowCount; ++row)
        m_list->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void EffectChooser::ShowPreset(Preset preset) {
    m_presetBox->setCurrentIndex(int(preset));
}

// Only adds ticks and never clears. ApplyPreset clears first, and the constructor starts from rows
// that are all unchecked.
void EffectChooser::TickStandardSet() {
    for (const std::string& line : StandardEffectSet())
        if (const int row = RowOfLine(line); row >= 0)
            m_list->item(row)->setCheckState(Qt::Checked);
}

}  // namespace settings
