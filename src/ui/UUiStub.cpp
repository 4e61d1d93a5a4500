// Keeps the front-end library non-empty until its windows arrive.
namespace pendrake_ui_detail {
int uiLibraryAnchor = 0;
}
