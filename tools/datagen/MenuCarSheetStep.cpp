// The rows of the menu car displays in the play screens' camera, lighting and car matrix sheets:
// the continue screen's car and the profile's ring of eight cars. Runs after the step that writes
// these sheets with empty sections and writes them whole.
#include "datagen/DataGenerator.h"

#include <string>

namespace {

std::string const CAMERA_SHEET =
    "<<camera_data>>\r\n"
    "Name,POS_X,POS_Y,POS_Z,TARGET_X,TARGET_Y,TARGET_Z,HEIGHT\r\n"
    "Continue,-38.0,14.0,-52.0,0.0,0.0,0.0,0.0\r\n"
    "Check Profile,0.0,70.0,-190.0,0.0,0.0,0.0,0.0\r\n"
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
    "<<end_lighting_data>>\r\n";

// The cell after "AXIS_X" turns the car (degrees), the next is not read, the three after it move
// the car, the last turns the dim copy of a car not driven (degrees).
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
    "<<end_car_mat_data>>\r\n";

bool WriteMenuCarSheets(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/csv/load_csv/seq_camera.csv", CAMERA_SHEET) &&
           nsDataGen::WriteFile(context, "data/csv/load_csv/seq_lighting.csv", LIGHTING_SHEET) &&
           nsDataGen::WriteFile(context, "data/csv/load_csv/seq_car_mat.csv", CAR_MATRIX_SHEET);
}

}  // namespace

DATAGEN_STEP("tables_seq_sheets_menu_car", WriteMenuCarSheets);
