# Member accesses on the main window (ClavoraApp) become its accessors:
#   app_.colors["bg"]          -> app_.colors()["bg"]
#   app_.db->save_session(...) -> app_.db().save_session(...)
#   *app.config_mgr            -> app.config()
# Run with GNU sed -E (rename.sh does). Every rule needs a receiver spelled as
# the code spells the window: app. app_. app(). app-> app_-> g_app-> app_ptr->
# startup.app-> (*app). ; other objects with members of the same names are
# left alone. Running it again changes nothing: a converted access is followed
# by "(" and no rule matches it any more.
#
# In every rule group 1 is the receiver with its "." or "->" (groups 2-5 are
# its parts), so the member and what follows it are groups 6 and 7.

# The services always exist once the window is built: tests of them go.
#   app_.config_mgr ? app_.settings().x() : fallback  -> app_.settings().x()
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))(config_mgr|db|lesson_mgr) \? (([^:]|::)*[^ :]) : (QString\(\)|QStringLiteral\("[^"]*"\)|[A-Za-z_][A-Za-z0-9_.>-]*)/\7/g
#   if (app.lesson_mgr)          (the statement below it stays, one level out)
/^[[:space:]]*if \(((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))(config_mgr|db|lesson_mgr)\)[[:space:]]*$/{
N
s/^([[:space:]]*)if [^\n]*\n[[:space:]]*/\1/
}

# Services held by pointer: config_mgr -> config(), db -> db(), lesson_mgr -> lessons().
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))config_mgr->/\1config()./g
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))db->/\1db()./g
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))lesson_mgr->/\1lessons()./g
s/\*((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))config_mgr([^A-Za-z0-9_(]|$)/\1config()\6/g
s/\*((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))db([^A-Za-z0-9_(]|$)/\1db()\6/g
s/\*((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))lesson_mgr([^A-Za-z0-9_(]|$)/\1lessons()\6/g
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))config_mgr\.get\(\)/\&\1config()/g
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))db\.get\(\)/\&\1db()/g
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))lesson_mgr\.get\(\)/\&\1lessons()/g

# Values and widgets read through a getter of the same name.
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))(colors|current_font_size|current_font|current_page|sidebar|main_area)([^A-Za-z0-9_(]|$)/\1\6()\7/g

# The pages built so far and the sidebar's buttons.
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))pages\.value\(/\1built_page(/g
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))pages\.(size|count|contains)\(/\1built_pages().\6(/g
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))nav_buttons\.value\(/\1nav_button(/g

# The sidebar's labels: their text, and the maker's logo.
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))keyboard_label->text\(\)/\1sidebar_keyboard_text()/g
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))profile_label->text\(\)/\1sidebar_profile_text()/g
s/((\<(app|app_|g_app|app_ptr)(\(\))?|\(\*app_?\))(\.|->))logo_label([^A-Za-z0-9_(]|$)/\1logo()\6/g

# The flag of the "Réglages non enregistrés" box.
s/((\<(app|app_|g_app|app_ptr|window)(\(\))?|\(\*app_?\))(\.|->))settings_failure_shown = false;/\1settings_failure_box_closed();/g
