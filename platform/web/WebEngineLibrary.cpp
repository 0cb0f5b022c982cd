/*
 * Fills one table of function pointers from four shared libraries opened at run time, then starts
 * the engine's backend through two of those pointers. The lookups are grouped by library and by
 * use, and each group reports whether all its functions were found. The table counts as complete
 * when every group succeeded and the backend started. load() keeps the outcome of the first
 * attempt in a static, so the WebKit library's name has to be chosen before that call.
 */
#include "platform/web/WebEngineLibrary.h"

#include "platform/foundation/RuntimeLibrary.h"

namespace pf {

namespace {

constexpr const char* kWpeLibraryName = "libwpe-1.0.so.1";
// Used twice: to open the library for its own functions, and as the name given to libwpe's loader,
// so both refer to the same backend.
constexpr const char* kWpeBackendLibraryName = "libWPEBackend-fdo-1.0.so.1";
constexpr const char* kWaylandServerLibraryName = "libwayland-server.so.0";

// A function's static is built on first use, so the name is ready whichever caller comes first.
// openWebEngine reads it once.
std::string& webKitLibraryName() {
    static std::string name = "libWPEWebKit-1.1.so.0";
    return name;
}

// The lookups are joined with & rather than &&, so each one runs even after another has failed.
// The operands of & have no fixed order of evaluation, so no lookup may rely on an earlier one.
// The same holds for the other find functions. A new engine function needs both a field in
// WebEngineLibrary and a line in one of these groups; a field without a lookup stays nullptr while
// the load still succeeds.
bool findWpeFunctions(void* library, WebEngineLibrary& f, std::string& why) {
    return findRuntimeFunction(library, "wpe_loader_init", f.loaderInit, why) &
           findRuntimeFunction(library, "wpe_view_backend_add_activity_state", f.backendAddActivityState, why) &
           findRuntimeFunction(library, "wpe_view_backend_dispatch_axis_event", f.backendDispatchAxisEvent, why) &
           findRuntimeFunction(library, "wpe_view_backend_dispatch_keyboard_event", f.backendDispatchKeyboardEvent, why) &
           findRuntimeFunction(library, "wpe_view_backend_dispatch_pointer_event", f.backendDispatchPointerEvent, why) &
           findRuntimeFunction(library, "wpe_view_backend_dispatch_set_device_scale_factor",
                               f.backendDispatchSetDeviceScaleFactor, why) &
           findRuntimeFunction(library, "wpe_view_backend_dispatch_set_size", f.backendDispatchSetSize, why);
}

// These cover the life of an exported frame: the exportable is created with its callbacks and
// yields the view backend that WebKit draws to. Each exported buffer is given back with the
// release call, and the frame-complete call lets the engine go on to its next frame.
bool findBackendFunctions(void* library, WebEngineLibrary& f, std::string& why) {
    return findRuntimeFunction(library, "wpe_fdo_initialize_shm", f.fdoInitializeShm, why) &
           findRuntimeFunction(library, "wpe_fdo_shm_exported_buffer_get_shm_buffer", f.exportedBufferShmBuffer, why) &
           findRuntimeFunction(library, "wpe_view_backend_exportable_fdo_create", f.exportableCreate, why) &
           findRuntimeFunction(library, "wpe_view_backend_exportable_fdo_destroy", f.exportableDestroy, why) &
           findRuntimeFunction(library, "wpe_view_backend_exportable_fdo_dispatch_frame_complete",
                               f.exportableFrameComplete, why) &
           findRuntimeFunction(library, "wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer",
                               f.exportableReleaseShmBuffer, why) &
           findRuntimeFunction(library, "wpe_view_backend_exportable_fdo_get_view_backend", f.exportableViewBackend, why);
}

// Reading a buffer's pixels belongs between the begin and end calls, since the client's shared
// memory can shrink while it is read and the Wayland server handles that fault inside the pair.
// Rows lie stride bytes apart, which may be more than the width needs.
bool findWaylandFunctions(void* library, WebEngineLibrary& f, std::string& why) {
    return findRuntimeFunction(library, "wl_shm_buffer_begin_access", f.shmBufferBeginAccess, why) &
           findRuntimeFunction(library, "wl_shm_buffer_end_access", f.shmBufferEndAccess, why) &
           findRuntimeFunction(library, "wl_shm_buffer_get_data", f.shmBufferData, why) &
           findRuntimeFunction(library, "wl_shm_buffer_get_height", f.shmBufferHeight, why) &
           findRuntimeFunction(library, "wl_shm_buffer_get_stride", f.shmBufferStride, why) &
           findRuntimeFunction(library, "wl_shm_buffer_get_width", f.shmBufferWidth, why);
}

// The type and error-quark functions stand in for the engine's macros, which would call the
// library directly and so need it linked. Running JavaScript is asynchronous: the finish function
// is called from the completion callback, and the result it returns is released with the unref
// function.
bool findViewFunctions(void* library, WebEngineLibrary& f, std::string& why) {
    return findRuntimeFunction(library, "webkit_web_context_new_ephemeral", f.contextNewEphemeral, why) &
           findRuntimeFunction(library, "webkit_web_context_set_cache_model", f.contextSetCacheModel, why) &
           findRuntimeFunction(library, "webkit_web_context_set_sandbox_enabled", f.contextSetSandboxEnabled, why) &
           findRuntimeFunction(library, "webkit_web_context_add_path_to_sandbox", f.contextAddPathToSandbox, why) &
           findRuntimeFunction(library, "webkit_settings_new", f.settingsNew, why) &
           findRuntimeFunction(library, "webkit_settings_set_allow_file_access_from_file_urls",
                               f.settingsSetAllowFileAccessFromFileURLs, why) &
           findRuntimeFunction(library, "webkit_web_view_backend_new", f.viewBackendNew, why) &
           findRuntimeFunction(library, "webkit_web_view_get_type", f.viewType, why) &
           findRuntimeFunction(library, "webkit_web_view_get_settings", f.viewSettings, why) &
           findRuntimeFunction(library, "webkit_web_view_get_uri", f.viewURI, why) &
           findRuntimeFunction(library, "webkit_web_view_load_html", f.viewLoadHTML, why) &
           findRuntimeFunction(library, "webkit_web_view_load_uri", f.viewLoadURI, why) &
           findRuntimeFunction(library, "webkit_web_view_stop_loading", f.viewStopLoading, why) &
           findRuntimeFunction(library, "webkit_web_view_run_javascript", f.viewRunJavascript, why) &
           findRuntimeFunction(library, "webkit_web_view_run_javascript_finish", f.viewRunJavascriptFinish, why) &
           findRuntimeFunction(library, "webkit_javascript_result_unref", f.javascriptResultUnref, why) &
           findRuntimeFunction(library, "webkit_web_view_set_zoom_level", f.viewSetZoomLevel, why) &
           findRuntimeFunction(library, "webkit_web_view_terminate_web_process", f.viewTerminateWebProcess, why) &
           findRuntimeFunction(library, "webkit_network_error_quark", f.networkErrorQuark, why);
}

// The navigation functions form a chain: a navigation decision gives its action, the action its
// request, and the request the URI on which use or ignore can be decided.
bool findPolicyFunctions(void* library, WebEngineLibrary& f, std::string& why) {
    return findRuntimeFunction(library, "webkit_policy_decision_use", f.policyUse, why) &
           findRuntimeFunction(library, "webkit_policy_decision_ignore", f.policyIgnore, why) &
           findRuntimeFunction(library, "webkit_response_policy_decision_is_mime_type_supported",
                               f.responseMimeTypeSupported, why) &
           findRuntimeFunction(library, "webkit_navigation_policy_decision_get_navigation_action", f.navigationAction,
                               why) &
           findRuntimeFunction(library, "webkit_navigation_action_get_request", f.navigationActionRequest, why) &
           findRuntimeFunction(library, "webkit_uri_request_get_uri", f.requestURI, why) &
           findRuntimeFunction(library, "webkit_script_dialog_get_dialog_type", f.scriptDialogType, why) &
           findRuntimeFunction(library, "webkit_script_dialog_get_message", f.scriptDialogMessage, why) &
           findRuntimeFunction(library, "webkit_script_dialog_confirm_set_confirmed", f.scriptDialogSetConfirmed, why) &
           findRuntimeFunction(library, "webkit_permission_request_deny", f.permissionDeny, why);
}

// Saving a filter compiles its rules asynchronously. The finish function returns a filter the
// caller owns, which is why the unref function is needed beside the one that adds it to a manager.
bool findContentRuleFunctions(void* library, WebEngineLibrary& f, std::string& why) {
    return findRuntimeFunction(library, "webkit_user_content_manager_new", f.contentManagerNew, why) &
           findRuntimeFunction(library, "webkit_user_content_manager_add_filter", f.contentManagerAddFilter, why) &
           findRuntimeFunction(library, "webkit_user_content_manager_remove_all_filters",
                               f.contentManagerRemoveAllFilters, why) &
           findRuntimeFunction(library, "webkit_user_content_filter_store_new", f.filterStoreNew, why) &
           findRuntimeFunction(library, "webkit_user_content_filter_store_save", f.filterStoreSave, why) &
           findRuntimeFunction(library, "webkit_user_content_filter_store_save_finish", f.filterStoreSaveFinish, why) &
           findRuntimeFunction(library, "webkit_user_content_filter_unref", f.filterUnref, why);
}

// libwpe first: WebKit finds the backend through it.
RuntimeFunctions<WebEngineLibrary> openWebEngine() {
    RuntimeFunctions<WebEngineLibrary> loaded;
    // Both references point into the object that is returned, so the lookups and the error text
    // fill it in place.
    std::string& why = loaded.why;
    WebEngineLibrary& f = loaded.functions;
    void* wpe = openRuntimeLibrary(kWpeLibraryName, why);
    void* backend = openRuntimeLibrary(kWpeBackendLibraryName, why);
    void* wayland = openRuntimeLibrary(kWaylandServerLibraryName, why);
    void* webKit = openRuntimeLibrary(webKitLibraryName(), why);
    // All six groups are tried even when an early one fails; the last three share the WebKit
    // handle.
    const bool found = findWpeFunctions(wpe, f, why) & findBackendFunctions(backend, f, why) &
                       findWaylandFunctions(wayland, f, why) & findViewFunctions(webKit, f, why) &
                       findPolicyFunctions(webKit, f, why) & findContentRuleFunctions(webKit, f, why);
    // This test has to come before the next step, which calls through two of the pointers just
    // looked up.
    if (!found) return loaded;
    // The loader must be told the backend library before shared-memory export is initialised. The
    // || keeps that order and skips the second call when the first fails; either failure gives the
    // same message.
    if (!f.loaderInit(kWpeBackendLibraryName) || !f.fdoInitializeShm()) {
        why = std::string("its backend ") + kWpeBackendLibraryName + " does not start";
        return loaded;
    }
    // Reached when every function was found and the backend started; the earlier returns leave the
    // flag as it was.
    loaded.complete = true;
    return loaded;
}

}  // namespace

const WebEngineLibrary* WebEngineLibrary::load(std::string* why) {
    // The language runs this initialiser once, even with concurrent first calls. A failed attempt
    // is kept too: later calls report it again and do not retry, so a library installed meanwhile
    // is not noticed until the process restarts.
    static const RuntimeFunctions<WebEngineLibrary> loaded = openWebEngine();  // once
    return loaded.get(why);
}

// Has no effect after the first load(), whether that succeeded or failed, because the name is not
// read again.
void WebEngineLibrary::useWebKitLibraryForTesting(std::string soname) { webKitLibraryName() = std::move(soname); }

}  // namespace pf
