// The rows of the menu car displays in the play screens' camera, lighting and car matrix sheets:
// the continue screen's car, the profile's ring of eight cars and the dress-up award's three cars.
// Runs after the step that writes these sheets with empty sections and writes them whole.
#include "datagen/DataGenerator.h"

#include <string>

namespace {

std::string const CAMERA_SHEET =
    "<<camera_data>>\r\n"
    "Name,POS_X,POS_Y,POS_Z,TARGET_X,TARGET_Y,TARGET_Z,HEIGHT\r\n"
    "Continue,-38.0,14.0,-52.0,0.0,0.0,0.0,0.0\r\n"
    "Check Profile,0.0,70.0,-190.0,0.0,0.0,0.0,0.0\r\n"
    // The award's three places see the cars side by side from the front; "Get" closes in on the
    // centre car.
    "Dress Up Parts Wheel Left,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Wheel Center,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Wheel Right,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Wheel Get,16.0,14.0,100.0,0.0,3.0,35.0,0.0\r\n"
    "Dress Up Parts Vinyl Left,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Vinyl Center,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Vinyl Right,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Vinyl Get,16.0,14.0,100.0,0.0,3.0,35.0,0.0\r\n"
    "Dress Up Parts Aero Left,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Aero Center,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Aero Right,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Aero Get,16.0,14.0,100.0,0.0,3.0,35.0,0.0\r\n"
    "Dress Up Parts Bonnet Left,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Bonnet Center,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Bonnet Right,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Bonnet Get,16.0,14.0,100.0,0.0,3.0,35.0,0.0\r\n"
    "Dress Up Parts Fin Left,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Fin Center,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Fin Right,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Fin Get,16.0,14.0,100.0,0.0,3.0,35.0,0.0\r\n"
    "Dress Up Parts Wing Left,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Wing Center,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Wing Right,30.0,28.0,150.0,0.0,4.0,10.0,0.0\r\n"
    "Dress Up Parts Wing Get,16.0,14.0,100.0,0.0,3.0,35.0,0.0\r\n"
    "Wait Rival Car,-20.29531,-20.490925,-148.3466,13.181245,-20.490925,-2.129572,0.0\r\n"
    "<<end_camera_data>>\r\n";

// Per light: ambient, diffuse and specular RGB, then the direction towards the light.
std::string const LIGHTING_SHEET =
    "<<lighting_data>>\r\n"
    "Name,ambient,ambient_g,ambient_b,diffuse_r,diffuse_g,diffuse_b,specular_r,specular_g,specular_b,"
    "pos_x,pos_y,pos_z\r\n"
    "Continue Light1,0.30,0.30,0.30,0.80,0.80,0.80,0.40,0.40,0.40,0.4,1.0,-0.6\r\n"
    "Continue Light2,0.00,0.00,0.00,0.30,0.30,0.35,0.00,0.00,0.00,-0.5,0.3,0.8\r\n"
    "Check Profile Light1,0.35,0.35,0.35,0.75,0.75,0.75,0.40,0.40,0.40,0.3,1.0,-0.7\r\n"
    "Check Profile Light2,0.00,0.00,0.00,0.25,0.25,0.30,0.00,0.00,0.00,-0.4,0.4,0.8\r\n"
    "Wait Rival Car and Entry List Light1,0.35,0.35,0.35,0.80,0.80,0.80,0.40,0.40,0.40,0.3,1.0,0.7\r\n"
    "Wait Rival Car and Entry List Light2,0.00,0.00,0.00,0.30,0.30,0.35,0.00,0.00,0.00,-0.4,0.4,-0.8\r\n"
    "Dress Up Parts Wheel,0.30,0.30,0.30,0.85,0.85,0.85,0.45,0.45,0.45,0.3,1.0,0.7\r\n"
    "Dress Up Parts Vinyl,0.30,0.30,0.30,0.85,0.85,0.85,0.45,0.45,0.45,0.3,1.0,0.7\r\n"
    "Dress Up Parts Aero,0.30,0.30,0.30,0.85,0.85,0.85,0.45,0.45,0.45,0.3,1.0,0.7\r\n"
    "Dress Up Parts Bonnet,0.30,0.30,0.30,0.85,0.85,0.85,0.45,0.45,0.45,0.3,1.0,0.7\r\n"
    "Dress Up Parts Fin,0.30,0.30,0.30,0.85,0.85,0.85,0.45,0.45,0.45,0.3,1.0,0.7\r\n"
    "Dress Up Parts Wing,0.30,0.30,0.30,0.85,0.85,0.85,0.45,0.45,0.45,0.3,1.0,0.7\r\n"
    "Wait Rival Car Light1,0.30,0.30,0.30,0.80,0.80,0.80,0.40,0.40,0.40,0.4,1.0,-0.6\r\n"
    "Wait Rival Car Light2,0.00,0.00,0.00,0.30,0.30,0.35,0.00,0.00,0.00,-0.5,0.3,0.8\r\n"
    "<<end_lighting_data>>\r\n";

// The cell after "AXIS_X" turns the car (degrees), the next is not read, the three after it move
// the car, the last turns the dim copy of a car not driven (degrees). The entry list reads its row
// differently: "AXIS_X" and the next cell are its cars' X and Y turns (degrees), the cells three
// and four right of "AXIS_X" its icons' screen offset. Its camera stands level on +Z, and a
// positive X turn leans a car's roof away from it (the player would see the floor pan): the cars
// lean their roofs towards it by a negative turn.
std::string const CAR_MATRIX_SHEET =
    "<<car_mat_data>>\r\n"
    "Name,AXIS_X,ROT_Y,UNUSED,MOVE_X,MOVE_Y,MOVE_Z,TURN\r\n"
    "Continue,0,0.0,0,0.0,0.0,0.0,0.0\r\n"
    "Check Profile car1,0,0.0,0,0.0,0.0,0.0,0.0\r\n"
    "Check Profile car2,0,5.0,0,0.0,0.0,0.0,10.0\r\n"
    "Check Profile car3,0,0.0,0,0.0,0.0,0.0,0.0\r\n"
    "Check Profile car4,0,-5.0,0,0.0,0.0,0.0,-10.0\r\n"
    "Check Profile car5,0,0.0,0,0.0,0.0,0.0,0.0\r\n"
    "Check Profile car6,0,5.0,0,0.0,0.0,0.0,10.0\r\n"
    "Check Profile car7,0,0.0,0,0.0,0.0,0.0,0.0\r\n"
    "Check Profile car8,0,-5.0,0,0.0,0.0,0.0,-10.0\r\n"
    "Wait Rival Car and Entry List,-20.0,-35.0,0,0.0,0.0,0.0,0.0\r\n"
    // The awarded car flies in from the side, turned; the award screen fades both out.
    "Dress Up Wheel,0,45.0,0,30.0,0.0,0.0,0\r\n"
    "Dress Up Vinyl,0,45.0,0,30.0,0.0,0.0,0\r\n"
    "Dress Up Aero,0,45.0,0,30.0,0.0,0.0,0\r\n"
    "Dress Up Bonnet,0,45.0,0,30.0,0.0,0.0,0\r\n"
    "Dress Up Fin,0,45.0,0,30.0,0.0,0.0,0\r\n"
    "Dress Up Wing,0,45.0,0,30.0,0.0,0.0,0\r\n"
    "Wait Rival Car,0,30.0,0,0.0,0.0,0.0,0.0\r\n"
    "<<end_car_mat_data>>\r\n";

bool WriteMenuCarSheets(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/csv/load_csv/seq_camera.csv", CAMERA_SHEET) &&
           nsDataGen::WriteFile(context, "data/csv/load_csv/seq_lighting.csv", LIGHTING_SHEET) &&
           nsDataGen::WriteFile(context, "data/csv/load_csv/seq_car_mat.csv", CAR_MATRIX_SHEET);
}

}  // namespace

DATAGEN_STEP("tables_seq_sheets_menu_car", WriteMenuCarSheets);
