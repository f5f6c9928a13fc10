#pragma once
// The class page, for a teacher signed in to the school's server: the chosen
// class's learners one row each (class_table.h), sortable by every column,
// those without practice for a week set apart; the week's tasks with who met
// them, and a form to set one from the built-in course; the class report as
// CSV or PDF. Everything is read over the teacher's own connection, which
// the server keeps to the teacher's classes. A click on a learner opens their
// statistics, read only (learner_chosen).

#include "core/school/class_overview.h"
#include "ui/shell/page.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace clavora {

class FlatButton;

class ClassPage : public Page {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    ClassPage(QWidget* main_area, ClavoraApp& app);
    ~ClassPage() override;

    // Reads the teacher's classes and the chosen class again.
    void refresh() override;

    // The time the figures are computed at (tests set a fixed one).
    void set_clock(Now now);
    void choose_class(const QString& name);
    const school::ClassOverview& overview() const { return overview_; }
    // The line saying what went wrong with the server; empty when all is well.
    QString problem() const;

    // Sets the lesson of the course at `index` (in the form's list) as this
    // week's task of the chosen class; false (and a message) when the server
    // refused.
    bool set_task(int lesson_index, int target_cpm, double target_accuracy);
    bool remove_task(const QString& id);
    // The class report; false (and a message) when the file could not be written.
    bool export_csv_to(const QString& path);
    bool export_pdf_to(const QString& path);

    QTableWidget* table() const { return table_; }
    QComboBox* class_choice() const { return classes_; }
    QComboBox* lesson_choice() const { return lessons_; }

signals:
    // The learner of a row was clicked.
    void learner_chosen(const QString& login, const QString& name);

private:
    void build_header_(QVBoxLayout* column);
    void build_tasks_(QVBoxLayout* column);
    void build_table_(QVBoxLayout* column);
    // The connection, opened at first use and again after a failure.
    school::PgConnection& pg_();
    void read_class_();
    void fill_table_();
    void fill_tasks_();
    void show_problem_(const QString& text);
    void ask_export_csv_();
    void ask_export_pdf_();
    void add_task_from_form_();

    Now now_;
    std::unique_ptr<school::PgConnection> pg_connection_;
    school::ClassOverview overview_;
    QComboBox* classes_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* legend_ = nullptr;
    QVBoxLayout* task_lines_ = nullptr;
    QComboBox* lessons_ = nullptr;
    QSpinBox* target_cpm_ = nullptr;
    QSpinBox* target_accuracy_ = nullptr;
    QTableWidget* table_ = nullptr;
    bool filling_ = false;
};

}  // namespace clavora
