// The program's application-wide objects, created in one place at start-up and destroyed in
// one place at the end: the engine's managers and settings, and the windows of the shell
// (application object, main frame, MDI client, information pane).
#pragma once

class InfoWindow;
class MsgPane;
class ShBaseClient;
class ShBaseFrame;
class Vt2App;

// Stores the application, creates every object that does not exist yet (a second call
// creates nothing new) and last reads the settings from the user's settings file.
void CreateAppGlobals(Vt2App* app);
// Saves the settings, then destroys the objects and clears every pointer.
void DestroyAppGlobals();

// Each may be null: before start-up, after shutdown, or before the main window exists.
Vt2App* GetApp();
ShBaseClient* GetClient();
ShBaseFrame* GetFrame();
InfoWindow* GetInfoWindow();
// The windows are set while the main window is built; they belong to the window tree.
void SetClient(ShBaseClient* client);
void SetFrame(ShBaseFrame* frame);
void SetInfoWindow(InfoWindow* window);

// Gives the message manager its Messages pane and, with a pane, the pane its manager.
void AttachMessagesWindow(MsgPane* window);
