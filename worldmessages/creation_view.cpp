/*
 * Keeps one shared, changeable CreationView, built on the first call.
 */
#include "worldmessages/creation_view.h"

CreationView& GetCreationView() {
    static CreationView view;
    return view;
}
