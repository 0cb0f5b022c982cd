#pragma once
// The web engine (WPE WebKit, its fdo backend, libwpe and the Wayland server's buffer calls)
// loaded when the first web page needs it (dlopen), never when the process starts: WebKit and
// the fifty-odd libraries it brings (GStreamer, libsoup, their trees) cost every start some
// fifty milliseconds of relocations, and the login screen shows no web page. The
// functions the pages call, looked up once; the GObject type macros of the engine's headers
// call the engine's own functions, so its pages cast plainly and take the types from here.
//
// load() also readies the backend for shared-memory frames (wpe_loader_init,
// wpe_fdo_initialize_shm). Main thread only, as the pages are.

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include <string>

namespace pf {

struct WebEngineLibrary {
    // libwpe: the view backend and its input.
    decltype(&wpe_loader_init) loaderInit = nullptr;
    decltype(&wpe_view_backend_add_activity_state) backendAddActivityState = nullptr;
    decltype(&wpe_view_backend_dispatch_axis_event) backendDispatchAxisEvent = nullptr;
    decltype(&wpe_view_backend_dispatch_keyboard_event) backendDispatchKeyboardEvent = nullptr;
    decltype(&wpe_view_backend_dispatch_pointer_event) backendDispatchPointerEvent = nullptr;
    decltype(&wpe_view_backend_dispatch_set_device_scale_factor) backendDispatchSetDeviceScaleFactor = nullptr;
    decltype(&wpe_view_backend_dispatch_set_size) backendDispatchSetSize = nullptr;

    // The fdo backend: frames exported to shared memory.
    decltype(&wpe_fdo_initialize_shm) fdoInitializeShm = nullptr;
    decltype(&wpe_fdo_shm_exported_buffer_get_shm_buffer) exportedBufferShmBuffer = nullptr;
    decltype(&wpe_view_backend_exportable_fdo_create) exportableCreate = nullptr;
    decltype(&wpe_view_backend_exportable_fdo_destroy) exportableDestroy = nullptr;
    decltype(&wpe_view_backend_exportable_fdo_dispatch_frame_complete) exportableFrameComplete = nullptr;
    decltype(&wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer) exportableReleaseShmBuffer = nullptr;
    decltype(&wpe_view_backend_exportable_fdo_get_view_backend) exportableViewBackend = nullptr;

    // The Wayland server: a shared-memory buffer's pixels.
    decltype(&wl_shm_buffer_begin_access) shmBufferBeginAccess = nullptr;
    decltype(&wl_shm_buffer_end_access) shmBufferEndAccess = nullptr;
    decltype(&wl_shm_buffer_get_data) shmBufferData = nullptr;
    decltype(&wl_shm_buffer_get_height) shmBufferHeight = nullptr;
    decltype(&wl_shm_buffer_get_stride) shmBufferStride = nullptr;
    decltype(&wl_shm_buffer_get_width) shmBufferWidth = nullptr;

    // WebKit: contexts, views and their settings.
    decltype(&webkit_web_context_new_ephemeral) contextNewEphemeral = nullptr;
    decltype(&webkit_web_context_set_cache_model) contextSetCacheModel = nullptr;
    decltype(&webkit_web_context_set_sandbox_enabled) contextSetSandboxEnabled = nullptr;
    decltype(&webkit_web_context_add_path_to_sandbox) contextAddPathToSandbox = nullptr;
    decltype(&webkit_settings_new) settingsNew = nullptr;
    decltype(&webkit_settings_set_allow_file_access_from_file_urls) settingsSetAllowFileAccessFromFileURLs = nullptr;
    decltype(&webkit_web_view_backend_new) viewBackendNew = nullptr;
    decltype(&webkit_web_view_get_type) viewType = nullptr;
    decltype(&webkit_web_view_get_settings) viewSettings = nullptr;
    decltype(&webkit_web_view_get_uri) viewURI = nullptr;
    decltype(&webkit_web_view_load_html) viewLoadHTML = nullptr;
    decltype(&webkit_web_view_load_uri) viewLoadURI = nullptr;
    decltype(&webkit_web_view_stop_loading) viewStopLoading = nullptr;
    decltype(&webkit_web_view_run_javascript) viewRunJavascript = nullptr;
    decltype(&webkit_web_view_run_javascript_finish) viewRunJavascriptFinish = nullptr;
    decltype(&webkit_javascript_result_unref) javascriptResultUnref = nullptr;
    decltype(&webkit_web_view_set_zoom_level) viewSetZoomLevel = nullptr;
    decltype(&webkit_web_view_terminate_web_process) viewTerminateWebProcess = nullptr;
    decltype(&webkit_network_error_quark) networkErrorQuark = nullptr;

    // WebKit: what a page may do (policies, dialogs, permissions).
    decltype(&webkit_policy_decision_use) policyUse = nullptr;
    decltype(&webkit_policy_decision_ignore) policyIgnore = nullptr;
    decltype(&webkit_response_policy_decision_is_mime_type_supported) responseMimeTypeSupported = nullptr;
    decltype(&webkit_navigation_policy_decision_get_navigation_action) navigationAction = nullptr;
    decltype(&webkit_navigation_action_get_request) navigationActionRequest = nullptr;
    decltype(&webkit_uri_request_get_uri) requestURI = nullptr;
    decltype(&webkit_script_dialog_get_dialog_type) scriptDialogType = nullptr;
    decltype(&webkit_script_dialog_get_message) scriptDialogMessage = nullptr;
    decltype(&webkit_script_dialog_confirm_set_confirmed) scriptDialogSetConfirmed = nullptr;
    decltype(&webkit_permission_request_deny) permissionDeny = nullptr;

    // WebKit: the content rules.
    decltype(&webkit_user_content_manager_new) contentManagerNew = nullptr;
    decltype(&webkit_user_content_manager_add_filter) contentManagerAddFilter = nullptr;
    decltype(&webkit_user_content_manager_remove_all_filters) contentManagerRemoveAllFilters = nullptr;
    decltype(&webkit_user_content_filter_store_new) filterStoreNew = nullptr;
    decltype(&webkit_user_content_filter_store_save) filterStoreSave = nullptr;
    decltype(&webkit_user_content_filter_store_save_finish) filterStoreSaveFinish = nullptr;
    decltype(&webkit_user_content_filter_unref) filterUnref = nullptr;

    // The engine, loaded and readied on the first call and kept for the process; nullptr, with
    // why in `why`, when a library is missing, lacks one of the functions or its backend does
    // not start.
    static const WebEngineLibrary* load(std::string* why = nullptr);
    // Tests: the file name of WebKit's library for the first load (a missing one shows a
    // process without the engine). Before anything loads the engine.
    static void useWebKitLibraryForTesting(std::string soname);
};

}  // namespace pf
